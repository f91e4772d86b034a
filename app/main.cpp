/*
 * Starts the desktop program. High-DPI scaling is switched on before the QApplication exists, and
 * then the resources are registered and the look is applied. A widget prompt is installed, and the
 * main window is shown centred on the primary screen's free area. After the event loop ends, the
 * prompt is uninstalled and the instance lock is released.
 */
#include "app/applicationlook.h"
#include "app/resources.h"
#include "core/appinfo.h"
#include "core/datafolder.h"
#include "core/instancelock.h"
#include "dialogs/widgetprompt.h"
#include "mainwindow/mainwindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

int main(int argc, char** argv)
{
    // The scaling variable and attribute only take effect when they are set before the
    // QApplication is constructed.
    qputenv("QT_AUTO_SCREEN_SCALE_FACTOR", "1");
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication app(argc, argv);
    initMorvaneResources();
    applyApplicationLook();

    WidgetPrompt prompt;
    Prompt::install(&prompt);
    // Without a data folder there is nothing to lock: the window says why
    // and keeps nothing.
    if (DataFolder::prepare().isEmpty() && !InstanceLock::claimForThisCopy(dataDirectory())) {
        // The prompt is uninstalled on this early exit as well, before `prompt` is destroyed at
        // the end of main.
        Prompt::install(nullptr);
        return 1;
    }

    MainWindow window;
    window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(),
                                           QGuiApplication::primaryScreen()->availableGeometry()));
    window.show();
    const int result = app.exec();
    Prompt::install(nullptr);
    InstanceLock::release();
    return result;
}
