#pragma once
// What page collection needs from the trial page: its fetches, its product
// step, its fields, labels and buttons, the stop request and its message
// boxes. The trial page
// implements it; PageCollector drives it.

#include <QString>
#include <QStringList>

namespace engine {

class CollectorHost
{
public:
    virtual ~CollectorHost() = default;

    // A listing page's HTML through the hidden-view fetch, plain or logged.
    virtual QString fetchListingPage(const QString &url, bool logged) = 0;
    // The product step for one product link.
    virtual void startPost(const QString &link) = 0;

    // The page count of a listing page under the page limit.
    virtual int parsePageCount(const QString &html) const = 0;

    // The page range fields and the page limit ("只采集前"), read when needed.
    virtual QString fromPageText() const = 0;
    virtual QString toPageText() const = 0;
    virtual bool pageLimitOn() const = 0;
    virtual QString pageLimitText() const = 0;

    virtual void setPageTotalText(const QString &text) = 0;
    virtual void setCurrentPageText(const QString &text) = 0;
    virtual void setCurrentProductText(const QString &text) = 0;
    virtual void setApplyStatusText(const QString &text) = 0;

    virtual void setStartEnabled(bool enabled) = 0;
    virtual void setPauseEnabled(bool enabled) = 0;
    virtual bool stopRequested() const = 0;
    virtual void clearStopRequest() = 0;

    virtual bool resultsTableEmpty() const = 0;
    // Tells the user: a modal message box over the host's page, and a modal
    // information box with one button per entry of buttons.
    virtual void showMessage(const QString &caption, const QString &text) = 0;
    virtual void showInformation(const QString &caption, const QString &text, const QStringList &buttons) = 0;
};

} // namespace engine
