#pragma once
// An icon-over-text tile of the tool bar. Its background is a translucent
// colour (255, 193, 37) whose alpha shows the state: 0 idle, 120 mouse over
// or just clicked, 180 button held down. The tile has rounded corners.

#include <QWidget>

class MyLabel;

class CToolButton : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kIdleAlpha = 0;
    static constexpr int kHoverAlpha = 120;
    static constexpr int kPressedAlpha = 180;

    CToolButton(const QString &iconPath, QWidget *parent, int tileHeight);

    // Puts the text (rich text allowed) into the line under the icon.
    void setText(const QString &text);
    MyLabel *textLabel() const { return m_textLabel; }
    int tileAlpha() const;

signals:
    void myToolClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setTileAlpha(int alpha);

    MyLabel *m_textLabel;
    int m_tileHeight;
};
