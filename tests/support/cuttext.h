#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Looks at a window as its user sees it and names what is not whole.
//
//   QStringList cutTextReport(QWidget* window, TypedText typedText = TypedText::Skip)
//     Shows the window (if it is not shown yet) and lets its layouts settle,
//     then walks every widget in it that lies at least partly inside the
//     window and returns one line per fault, empty when there is none:
//     - a text wider (or taller) than the room that the widget's style leaves
//       for it: push buttons, check boxes, radio buttons, labels (plain, rich
//       and word-wrapped), line edits (the placeholder of an empty one, the
//       value the program put into a filled one beside its clear button;
//       the width of the text a user typed in only with TypedText::Measure,
//       as a user's text may be longer than any field and scrolls, its
//       height always), every item of a combo box, group box titles, tabs,
//       the sections of item-view headers, the cells of table views, the
//       items of lists that are in view from top to bottom (cut where the
//       list's viewport ends, behind its horizontal scroll bar, say; an item
//       that the list elides passes when its tooltip shows the whole text,
//       and no two entries may show the same text), and the items of the
//       window's menu bar and of every menu that belongs to it.
//       The width of a text is QFontMetrics::horizontalAdvance in the
//       widget's own font; the room is its contents rect less the padding
//       and borders of its style (for a push button SE_PushButtonContents,
//       for a check box SE_CheckBoxContents, and so on), as far as the
//       widget's parents leave it on screen. Texts are drawn clipped to that
//       room, so the height counts the text's ink where the style puts it
//       (the line box's room for accents may be clipped unseen).
//     - a widget that sticks out of its parent (its lower border under the
//       status bar, say), and two visible sibling widgets that overlap.
//     - a window title wider than the window leaves beside the title bar's
//       icon and buttons (100 px), measured in the window's font.
//     A line starts with the widget's name (its object name, else its class
//     and text) and says what needs how many pixels and has how many.
//
//   QStringList focusOutsideReport(QWidget* window)
//     Names every widget that Tab can reach but that lies wholly outside the
//     window, where the focus would vanish from view.
//
//   QStringList unnamedControlReport(QWidget* window)
//     Names every control shown in the window (button, field, box, list,
//     table, text area) that has neither a text of its own nor an
//     accessible name nor a label whose buddy it is: Tab would land on it
//     as an unnamed "push button" or "edit". The parts of Qt's composite
//     widgets are named through their widget and are not walked.
//
//   QString fontInUseProblem(QWidget* window)
//     Empty when the window's texts are drawn in Roboto, the font the
//     program's style sheet picks on Linux once fonts-roboto-unhinted is
//     installed (checked with QFontInfo, so it is the font in use, not the
//     one asked for); otherwise says which font is used and what to install.
//     The sizes of the windows are laid out for Roboto: measured in another
//     font, the reports above mean little.
//
// In a test, for a dialog that a slot runs through the prompt:
//
//   QStringList cut;
//   bed.prompt().queueDialog([&cut](QDialog* dialog) { cut = cutTextReport(dialog); return 0; });
//   window.on_actionAbout_triggered();
//   QVERIFY2(fontInUseProblem(&window).isEmpty(), qPrintable(fontInUseProblem(&window)));
//   QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
enum class TypedText { Skip, Measure };
QStringList cutTextReport(QWidget* window, TypedText typedText = TypedText::Skip);
QStringList focusOutsideReport(QWidget* window);
QStringList unnamedControlReport(QWidget* window);
QString fontInUseProblem(QWidget* window);
