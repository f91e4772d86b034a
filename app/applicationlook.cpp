#include "app/applicationlook.h"

#include "core/startuptrace.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QStyleFactory>

void applyApplicationLook()
{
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
        qApp->setStyleSheet(QString::fromLatin1(bytes.constData()));
        styleSheet.close();
    }
    StartupTrace::mark("font, style and style sheet");
}
