#include "app/resources.h"
#include "dialogs/widgetprompt.h"
#include "mainwindow/mainwindow.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>

int main(int argc, char** argv)
{
    qputenv("QT_AUTO_SCREEN_SCALE_FACTOR", "1");
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication app(argc, argv);
    initMorvaneResources();

    const int fontId = QFontDatabase::addApplicationFont(QStringLiteral(":/assets/DejaVuSans.ttf"));
    if (fontId != -1) {
        QFont font(QFontDatabase::applicationFontFamilies(fontId).value(0));
        font.setPointSize(12);
        QApplication::setFont(font);
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFile styleSheet(QStringLiteral(":/assets/style.qss"));
    if (styleSheet.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = styleSheet.readAll();
        app.setStyleSheet(QString::fromLatin1(bytes.constData()));
        styleSheet.close();
    }

    WidgetPrompt prompt;
    Prompt::install(&prompt);

    MainWindow window;
    window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(),
                                           QGuiApplication::primaryScreen()->availableGeometry()));
    window.show();
    const int result = app.exec();
    Prompt::install(nullptr);
    return result;
}
