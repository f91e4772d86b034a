#pragma once

class ActionContext;
class QTableWidget;

// New and Edit beside the device table: the "Device Record" editor on a new
// record or on the selected row's, what the user typed checked and written
// to the database, and the table listed afresh. Made by its slot for one
// edit.
class RecordEditor
{
public:
    RecordEditor(ActionContext& context, QTableWidget* table);

    enum class Outcome {
        Done,
        // A write failed on a parameter-count mismatch and the user asked to
        // re-initialize morvane, which the caller does (it asks once more).
        ReinitializeAsked,
    };
    // kodiView: the editor shows the media-center fields (the Kodi page is
    // shown).
    Outcome edit(bool isNewRecord, bool kodiView);

private:
    ActionContext& m_context;
    QTableWidget* m_table;
};
