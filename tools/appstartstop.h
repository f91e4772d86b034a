#pragma once

class ActionContext;

// Start App and Stop App: an activity started or a package force-stopped
// on the selected device, the field pre-filled with the last value used.
class AppStartStop
{
public:
    explicit AppStartStop(ActionContext& context);

    // The last values live in the settings file ("startapp", "stopapp").
    void start();
    void stop();

    // Variants without boxes that keep their last value in a file of their
    // own in the data folder, "startapp.json" or "stopapp.json".
    void startRemembered();
    void stopRemembered();

private:
    ActionContext& m_context;
};
