/*
 * Builds the offer to download another version: a plain-text label naming the version, then Yes,
 * No and Changelog buttons laid out by kind, with Yes made the Enter button. Each click opens its
 * web page through Prompt's installed instance before the dialog accepts, rejects or stays open.
 */
#include "dialogs/updateofferdialog.h"

#include "core/net/webaddresses.h"
#include "core/prompt.h"
#include "dialogs/dialogkeys.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

UpdateOfferDialog::UpdateOfferDialog(QWidget* parent, const QString& version, Kind kind)
    : QDialog(parent)
{
    auto* layout = new QVBoxLayout(this);
    // The version text comes from the web: shown as it is, never as markup.
    auto* label = new QLabel(QStringLiteral("morvane version ") + version + QStringLiteral(" is ready. Download?"), this);
    label->setObjectName(QStringLiteral("offerLabel"));
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);

    // Each button takes the dialog as its Qt parent, so it is deleted with it, and gets an object
    // name of its own, such as "yesButton".
    const auto button = [this](const char* text, const char* name) {
        auto* made = new QPushButton(QString::fromLatin1(text), this);
        made->setObjectName(QString::fromLatin1(name));
        return made;
    };
    QPushButton* yes = button("Yes", "yesButton");
    QPushButton* no = button("No", "noButton");
    QPushButton* changelog = button("Changelog", "changelogButton");
    // A button box places buttons by role in the platform's order, so in Preferences Yes may not
    // stand leftmost as it does at start.
    if (kind == Kind::Preferences) {
        auto* buttons = new QDialogButtonBox(this);
        buttons->addButton(yes, QDialogButtonBox::AcceptRole);
        buttons->addButton(no, QDialogButtonBox::RejectRole);
        buttons->addButton(changelog, QDialogButtonBox::ActionRole);
        layout->addWidget(buttons);
    } else {
        auto* row = new QHBoxLayout;
        row->addWidget(yes);
        row->addWidget(no);
        row->addWidget(changelog);
        layout->addLayout(row);
    }

    makeEnterButton(yes);

    // openUrl's result is not looked at: the dialog accepts whether or not a browser opened.
    connect(yes, &QPushButton::clicked, this, [this] {
        Prompt::instance().openUrl(QUrl(WebAddresses::homePage()));
        accept();
    });
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    // At start the offer stays open after the changelog opens, so Yes or No can still be chosen.
    connect(changelog, &QPushButton::clicked, this, [this, kind] {
        Prompt::instance().openUrl(QUrl(WebAddresses::changelog()));
        if (kind == Kind::Preferences)
            reject(); // closing the offer is its rejection
    });
}
