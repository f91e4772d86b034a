#pragma once

#include <QDialog>
#include <QString>

// The offer to download a version of the program other than this one, shown
// by the update check at start and by the one in Preferences. "Yes" opens the
// web site and accepts, "No" rejects, "Changelog" opens the changelog; the
// start's offer then stays open, Preferences' offer closes.
class UpdateOfferDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Kind {
        AtStart,     // the three buttons in a row, left to right
        Preferences, // a button box with the accept, reject and action roles
    };

    UpdateOfferDialog(QWidget* parent, const QString& version, Kind kind);
};
