// The frame and button widgets, and the program's artwork.

#include "testutil.h"

#include "ui/CToolButton.h"
#include "ui/DropShadowWidget.h"
#include "ui/MyLabel.h"
#include "ui/PushButton2.h"

#include <QImageReader>
#include <QPixmap>
#include <QPointer>
#include <QSignalSpy>

namespace {

// Checks the artwork files and the custom widgets by driving them with synthetic events and
// reading their state back. The helpers here build paths into the source tree's resources folder,
// deliver bare enter and leave events and mouse events straight to a widget, and test a grabbed
// picture for being blank. PushButton2 swaps between a base picture and its _hover and _pressed
// variants, and CToolButton tints its background by alpha. DropShadowWidget moves with a
// left-button drag and hides instead of closing, and MyLabel clicks on release. initTestCase
// registers the compiled resources that the :/ rows read.
QString resourcePath(const QString &name)
{
    return QStringLiteral(KESTROV_SOURCE_DIR "/resources/") + name;
}

void sendPlain(QWidget *widget, QEvent::Type type)
{
    // Sent synchronously, so the widget's state can be checked on the very next line.
    QEvent event(type);
    QApplication::sendEvent(widget, &event);
}

void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &globalPos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    // Takes a global position and derives the local one, so a move can aim at screen coordinates.
    // Building the event directly lets the test choose the held buttons, such as left and right
    // together, as the drag test needs.
    const QPoint local = widget->mapFromGlobal(globalPos);
    QMouseEvent event(type, local, local, globalPos, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// True when the picture is one colour: nothing was drawn over the background.
bool isUniform(const QImage &image)
{
    // Each pixel is compared with the top-left one; an empty image has no pixels to differ and
    // counts as uniform.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
    return true;
}

} // namespace

class TestWidgets : public QObject
{
    Q_OBJECT

private slots:
    // Registers the kestrov resource file, without which the :/ rows below cannot load.
    void initTestCase() { Q_INIT_RESOURCE(kestrov); }
    void artworkLoads_data();
    void artworkLoads();
    void buttonStatesDiffer_data();
    void buttonStatesDiffer();

    void pushButtonClickInside();
    void pushButtonReleaseOutside();
    void pushButtonRightButton();
    void pushButtonSizeAndMissingPictures();

    void toolButtonAlphaFollowsMouse();
    void toolButtonTextClick();
    void toolButtonFitsItsHeight_data();
    void toolButtonFitsItsHeight();

    void dropShadowDragsByLastPress();
    void dropShadowCloseHides();

    void myLabelClick();
};

void TestWidgets::artworkLoads_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("format");
    // The system-button files have no extension, and the two ending in ico1 hold PNG data too, so
    // the expected format comes from content, not name.
    for (const char *name : {"min", "min_hover", "min_pressed", "close", "close_hover", "close_pressed",
                             "Laugh.ico1", "Sad.ico1"})
        QTest::addRow("%s", name) << resourcePath(QStringLiteral("icon/sysButton/") + QLatin1String(name))
                                  << QByteArray("png");
    for (const char *name : {"explain", "daili", "set", "jiang", "about"})
        QTest::addRow("%s.ico", name)
            << resourcePath(QStringLiteral("icon/title/%1.ico").arg(QLatin1String(name)))
            << QByteArray("ico");
    // The logo is checked both on disk and as compiled into the resources.
    QTest::addRow("logo file") << resourcePath(QStringLiteral("logo.ico")) << QByteArray("ico");
    QTest::addRow("logo resource") << QStringLiteral(":/logo.ico") << QByteArray("ico");
    QTest::addRow("soft resource") << QStringLiteral(":/image/soft.png") << QByteArray("png");
}

void TestWidgets::artworkLoads()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, format);
    QImageReader reader(path);
    // Makes format() report what the bytes are rather than trusting the file suffix.
    reader.setDecideFormatFromContent(true);
    QCOMPARE(reader.format(), format);
    const QPixmap pixmap(path);
    QVERIFY2(!pixmap.isNull(), qPrintable(path));
    QVERIFY(pixmap.width() >= 16 && pixmap.height() >= 16);
}

void TestWidgets::buttonStatesDiffer_data()
{
    QTest::addColumn<QString>("name");
    QTest::addRow("min") << resourcePath(QStringLiteral("icon/sysButton/min"));
    QTest::addRow("close") << resourcePath(QStringLiteral("icon/sysButton/close"));
}

void TestWidgets::buttonStatesDiffer()
{
    QFETCH(QString, name);
    const QImage normal(name), hover(name + "_hover"), pressed(name + "_pressed");
    // The three states share a size, so switching pictures cannot resize the button, and each pair
    // differs, so every state is visible.
    QCOMPARE(hover.size(), normal.size());
    QCOMPARE(pressed.size(), normal.size());
    QVERIFY(normal != hover);
    QVERIFY(normal != pressed);
    QVERIFY(hover != pressed);
}

void TestWidgets::pushButtonClickInside()
{
    PushButton2 button(nullptr);
    button.setPicName(resourcePath(QStringLiteral("icon/sysButton/min")));
    QSignalSpy clicked(&button, &PushButton2::clicked);

    // Follows the full cycle Normal, Hover, Pressed, Hover, Normal; the current picture name
    // follows the state by suffix.
    sendPlain(&button, QEvent::Enter);
    QCOMPARE(button.status(), int(PushButton2::Hover));
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(button.status(), int(PushButton2::Pressed));
    QCOMPARE(button.currentPicture(), button.picName() + "_pressed");
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(6, 6));

    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toBool(), false);
    QCOMPARE(button.status(), int(PushButton2::Hover));
    QCOMPARE(button.currentPicture(), button.picName() + "_hover");

    sendPlain(&button, QEvent::Leave);
    QCOMPARE(button.status(), int(PushButton2::Normal));
    QCOMPARE(button.currentPicture(), button.picName());
}

void TestWidgets::pushButtonReleaseOutside()
{
    PushButton2 button(nullptr);
    button.setPicName(resourcePath(QStringLiteral("icon/sysButton/close")));
    QSignalSpy clicked(&button, &PushButton2::clicked);

    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    // The release lands 10 pixels right of the button, so it is not a click.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(button.width() + 10, 5));
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(button.status(), int(PushButton2::Pressed)); // until the mouse leaves

    // The aborted press does not turn a later right click into a click.
    QTest::mouseClick(&button, Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(clicked.count(), 0);
    sendPlain(&button, QEvent::Leave);
    QCOMPARE(button.status(), int(PushButton2::Normal));
}

void TestWidgets::pushButtonRightButton()
{
    PushButton2 button(nullptr);
    button.setPicName(resourcePath(QStringLiteral("icon/sysButton/close")));
    QSignalSpy clicked(&button, &PushButton2::clicked);
    sendPlain(&button, QEvent::Enter);
    QTest::mousePress(&button, Qt::RightButton, {}, QPoint(5, 5));
    // A right press does not move the state out of Hover.
    QCOMPARE(button.status(), int(PushButton2::Hover));
    QTest::mouseRelease(&button, Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(clicked.count(), 0);
}

void TestWidgets::pushButtonSizeAndMissingPictures()
{
    // Only the normal picture exists: the button takes its size and is blank
    // (but alive) in the hover and pressed states.
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("only"));
    QVERIFY(QFile::copy(resourcePath(QStringLiteral("icon/sysButton/min")), name));
    PushButton2 button(nullptr);
    button.setPicName(name);
    // The button takes the size of the normal picture, 27 by 20 for the min artwork.
    QCOMPARE(button.size(), QPixmap(name).size());
    QCOMPARE(button.size(), QSize(27, 20));

    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    // Before Enter the grab shows drawn pixels; after Enter and after the press, the missing
    // pictures leave it one colour.
    QVERIFY(!isUniform(button.grab().toImage()));
    sendPlain(&button, QEvent::Enter);
    QVERIFY(isUniform(button.grab().toImage()));
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(3, 3));
    QVERIFY(isUniform(button.grab().toImage()));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(button.size(), QSize(27, 20));

    PushButton2 missing(nullptr);
    missing.setPicName(dir.filePath(QStringLiteral("absent")));
    // With no picture at all, the size falls to 0 by 0.
    QCOMPARE(missing.size(), QSize(0, 0));
}

void TestWidgets::toolButtonAlphaFollowsMouse()
{
    CToolButton tile(resourcePath(QStringLiteral("icon/title/set.ico")), nullptr, 70);
    QSignalSpy clicked(&tile, &CToolButton::myToolClicked);
    // Background alpha is traced as 0 at rest, 120 on hover, 180 while pressed, 120 again on
    // release and 0 on leave; the base colour is 255, 193, 37, painted through autoFillBackground.
    QCOMPARE(tile.tileAlpha(), 0);
    QCOMPARE(tile.palette().color(QPalette::Window).rgb(), QColor(255, 193, 37).rgb());
    QVERIFY(tile.autoFillBackground());

    sendPlain(&tile, QEvent::Enter);
    QCOMPARE(tile.tileAlpha(), 120);
    QTest::mousePress(&tile, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(tile.tileAlpha(), 180);
    // Every colour group carries the state, so an inactive window shows it too.
    QCOMPARE(tile.palette().color(QPalette::Inactive, QPalette::Window).alpha(), 180);
    QCOMPARE(clicked.count(), 0);
    QTest::mouseRelease(&tile, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(tile.tileAlpha(), 120);
    // The click is emitted on release, not on press.
    QCOMPARE(clicked.count(), 1);
    sendPlain(&tile, QEvent::Leave);
    QCOMPARE(tile.tileAlpha(), 0);

    // Unlike PushButton2, a right click also counts, bringing the total to 2.
    QTest::mouseClick(&tile, Qt::RightButton, {}, QPoint(3, 3));
    QCOMPARE(clicked.count(), 2);
}

void TestWidgets::toolButtonTextClick()
{
    CToolButton tile(resourcePath(QStringLiteral("icon/title/about.ico")), nullptr, 70);
    tile.setText(QStringLiteral("<font color='yellow'>关于软件</font>"));
    QCOMPARE(tile.textLabel()->text(), QStringLiteral("<font color='yellow'>关于软件</font>"));
    QSignalSpy clicked(&tile, &CToolButton::myToolClicked);
    // The label receives the click directly, not the tile.
    QTest::mouseClick(tile.textLabel(), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1); // once: the release does not reach the tile as well
}

void TestWidgets::toolButtonFitsItsHeight_data()
{
    QTest::addColumn<QString>("icon");
    QTest::addRow("icon") << resourcePath(QStringLiteral("icon/title/explain.ico"));
    // A missing icon must not change the layout.
    QTest::addRow("missing icon") << resourcePath(QStringLiteral("icon/title/none.ico"));
}

void TestWidgets::toolButtonFitsItsHeight()
{
    QFETCH(QString, icon);
    CToolButton tile(icon, nullptr, 70);
    tile.setText(QStringLiteral("<font color='yellow'>软件介绍</font>"));
    tile.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tile));
    QCOMPARE(tile.height(), 70);
    QVERIFY(tile.textLabel()->isVisible());
    // The label lies within the fixed 70-pixel height and is not squeezed below its size hint.
    QVERIFY(tile.textLabel()->geometry().bottom() < 70);
    QVERIFY(tile.textLabel()->height() >= tile.textLabel()->sizeHint().height());

    // Rounded corners: the mask leaves out the corner pixels.
    QTRY_VERIFY(!tile.mask().isEmpty());
    QVERIFY(!tile.mask().contains(QPoint(0, 0)));
    QVERIFY(!tile.mask().contains(QPoint(tile.width() - 1, tile.height() - 1)));
    QVERIFY(tile.mask().contains(tile.rect().center()));
    // The top edge at mid-width is kept, so only the corners are cut.
    QVERIFY(tile.mask().contains(QPoint(tile.width() / 2, 0)));
}

void TestWidgets::dropShadowDragsByLastPress()
{
    DropShadowWidget window(nullptr);
    window.resize(200, 150);
    window.move(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint start = window.pos();

    // Moving without a pressed left button does nothing.
    sendMouse(&window, QEvent::MouseButtonPress, start + QPoint(10, 10), Qt::RightButton, Qt::RightButton);
    sendMouse(&window, QEvent::MouseMove, start + QPoint(60, 40), Qt::NoButton, Qt::RightButton);
    QCOMPARE(window.pos(), start);
    sendMouse(&window, QEvent::MouseButtonRelease, start + QPoint(60, 40), Qt::RightButton, Qt::NoButton);

    // Left press, then a right press elsewhere: the drag keeps the offset of
    // the last press.
    sendMouse(&window, QEvent::MouseButtonPress, start + QPoint(20, 5), Qt::LeftButton, Qt::LeftButton);
    sendMouse(&window, QEvent::MouseButtonPress, start + QPoint(50, 30), Qt::RightButton,
              Qt::LeftButton | Qt::RightButton);
    const QPoint target(400, 300);
    sendMouse(&window, QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    // Worked numbers: the last press sat at (50, 30) from the window's position, so moving to
    // (400, 300) puts the window at (350, 270).
    QCOMPARE(window.pos(), target - QPoint(50, 30));

    // After the left release only the right button is held, so later moves leave the window where
    // it is.
    sendMouse(&window, QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::RightButton);
    const QPoint afterRelease = window.pos();
    sendMouse(&window, QEvent::MouseMove, target + QPoint(80, 80), Qt::NoButton, Qt::NoButton);
    QCOMPARE(window.pos(), afterRelease);
}

void TestWidgets::dropShadowCloseHides()
{
    QPointer<DropShadowWidget> window = new DropShadowWidget(nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // close() returns false because the close event is not accepted. With WA_DeleteOnClose set,
    // flushing deferred deletes would have destroyed a window whose close was accepted, so its
    // survival shows it was only hidden.
    QVERIFY(!window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window.isNull());
    QVERIFY(window->isHidden());
    // A hidden window can be shown again; the test then deletes it itself.
    window->show();
    QVERIFY(window->isVisible());
    delete window;
}

void TestWidgets::myLabelClick()
{
    MyLabel label(nullptr);
    QSignalSpy clicked(&label, &MyLabel::clicked);
    // The press alone emits nothing; clicked fires on release.
    QTest::mousePress(&label, Qt::LeftButton);
    QCOMPARE(clicked.count(), 0);
    QTest::mouseRelease(&label, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

KESTROV_TEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
