#pragma once

class QPushButton;
class QWidget;

// What Enter and Tab do in a dialog.

// Enter presses `button` (OK, Save, Close) wherever the focus is; no other
// push button of its window takes Enter for itself when it has the focus.
void makeEnterButton(QPushButton* button);

// Widgets that lie wholly outside the window's fixed size keep their values
// but take no focus, so Tab never moves it out of view.
void keepTabInside(QWidget* window);
