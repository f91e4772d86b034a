#pragma once

class ActionContext;

// Edit XML of the Kodi menu: lets the user choose one of the XML files
// directly inside Kodi's userdata folder on the selected device and edits it
// in the text editor, leaving the content it had as NAME.bak beside it.
class KodiXmlEdit
{
public:
    explicit KodiXmlEdit(ActionContext& context);

    void edit();

private:
    ActionContext& m_context;
};
