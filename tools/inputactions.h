#pragma once

class ActionContext;

// Driving the device's screen through Android's input command: the keypad
// remote, a typed line of text and the power key.
class InputActions
{
public:
    explicit InputActions(ActionContext& context);

    void keypad();
    void sendText();
    void displayOff();

private:
    ActionContext& m_context;
};
