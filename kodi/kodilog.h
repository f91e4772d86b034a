#pragma once

class ActionContext;

// View Kodi Log: finds kodi.log in the temp folder of Kodi's data folder on
// the selected device and opens it in klogDialog.
class KodiLog
{
public:
    explicit KodiLog(ActionContext& context);

    void show();

private:
    ActionContext& m_context;
};
