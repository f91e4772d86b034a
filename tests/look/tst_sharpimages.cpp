// The pictures of the program's buttons on a screen scaled by more than 1
// (CTest runs this with QT_SCALE_FACTOR 1.5 and 2): each is drawn from a
// picture with as many pixels as the screen shows, not stretched from the
// smaller one.
#include "app/applicationlook.h"
#include "app/resources.h"
#include "dialogs/dialog2.h"
#include "mainwindow/mainwindow.h"
#include "windowbed.h"

#include <QPushButton>
#include <QStatusBar>
#include <QWindow>
#include <QtTest>

class SharpImagesTest : public QObject {
    Q_OBJECT

    qreal scale = 1;

    // The picture the button draws, at the scale of its window.
    static QPixmap drawn(QPushButton* button)
    {
        return button->icon().pixmap(button->window()->windowHandle(), button->iconSize());
    }

private slots:
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void initTestCase()
    {
        initMorvaneResources();
        applyApplicationLook();
        scale = qgetenv("QT_SCALE_FACTOR").toDouble();
        QVERIFY2(scale > 1, "run with QT_SCALE_FACTOR above 1");
        QCOMPARE(qApp->devicePixelRatio(), scale);
    }

    void statusBarDonate()
    {
        WindowBed bed;
        MainWindow& window = bed.open();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* button = window.statusBar()->findChild<QPushButton*>(QStringLiteral("donateButton"));
        QVERIFY(button);
        QCOMPARE(button->accessibleName(), QString("Donate"));
        const QPixmap picture = drawn(button);
        QCOMPARE(picture.devicePixelRatio(), scale);
        // 190 x 20 on the screen, in as many pixels as it has there.
        QCOMPARE(picture.size(), (QSizeF(190, 20) * scale).toSize());
    }

    void aboutDonate()
    {
        Dialog2 dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* button = dialog.findChild<QPushButton*>(QStringLiteral("donateButton"));
        QCOMPARE(button->accessibleName(), QString("Donate"));
        const QPixmap picture = drawn(button);
        QCOMPARE(picture.devicePixelRatio(), scale);
        QCOMPARE(qRound(picture.height() / scale), button->iconSize().height());
    }
};

QTEST_MAIN(SharpImagesTest)
#include "tst_sharpimages.moc"
