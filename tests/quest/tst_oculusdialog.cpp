/*
 * Checks the Quest settings dialog on its own, with one TestEnv that lives for the whole run and a
 * shared check run after each test. Table-driven tests pair each combo box and line edit, by
 * object name, with the entries and label text it must show. The other tests check that each
 * setter reads back through its getter and shows in its widget, that device text appears as plain
 * text, and how every way of closing sets result() and the public mode field. Each test builds a
 * new dialog with no parent, so nothing carries over between rows.
 */
#include "testenv.h"

#include "quest/oculusdialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The Quest settings form: its choices, its fields and its three results.
class OculusDialogTest : public QObject {
    Q_OBJECT

    QScopedPointer<TestEnv> env_;

    // Finds a named widget of type T and warns when there is none. The null it then returns
    // reaches the caller, and the warning names the widget that was looked for.
    template <typename T>
    static T* child(QDialog& dialog, const char* name)
    {
        T* widget = dialog.findChild<T*>(QLatin1String(name));
        if (!widget)
            qWarning("no widget %s", name);
        return widget;
    }

private slots:
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    // The environment is made once here and dropped only in cleanupTestCase, so it outlives every
    // dialog built by the tests.
    void initTestCase() { env_.reset(new TestEnv); }
    void cleanupTestCase() { env_.reset(); }

    // A fresh dialog has mode 2, the same value that Cancel, Escape and the close button leave in
    // results_data. So a dialog that is never answered reads like a cancelled one.
    void form()
    {
        oculusDialog dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QString("Quest Settings"));
        QCOMPARE(dialog.size(), QSize(581, 602));
        QCOMPARE(dialog.mode, 2);
        QCOMPARE(child<QLabel>(dialog, "title")->text(), QString("Quest Headset"));
        QCOMPARE(child<QPushButton>(dialog, "cancelButton")->text(), QString("Cancel"));
        QCOMPARE(child<QPushButton>(dialog, "saveButton")->text(), QString("Save"));
        QCOMPARE(child<QPushButton>(dialog, "okButton")->text(), QString("OK"));
        // Enter accepts through OK; no other button takes it over.
        QVERIFY(child<QPushButton>(dialog, "okButton")->isDefault());
        // With autoDefault off, giving focus to Cancel or Save does not take the Enter default
        // away from OK.
        QVERIFY(!child<QPushButton>(dialog, "cancelButton")->autoDefault());
        QVERIFY(!child<QPushButton>(dialog, "saveButton")->autoDefault());
    }

    // The label column packs the label's object name and its text into one string, split at the
    // first colon by choices(). For example, "label_5:Proximity sensor" gives object "label_5"
    // with text "Proximity sensor". Every entry list begins with "Choose".
    void choices_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("entries");
        const QStringList onOff{"Choose", "Enable", "Disable"};
        const QStringList levels{"Choose", "0", "1", "2", "3", "4"};
        QTest::newRow("proximity") << "proximityBox" << "label_5:Proximity sensor" << onOff;
        QTest::newRow("foveation level") << "foveation2Box" << "label_8:Foveation level" << levels;
        QTest::newRow("guardian") << "guardianBox" << "label_6:Guardian" << onOff;
        QTest::newRow("dynamic foveation") << "foveation1Box" << "label_7:Dynamic Foveation" << onOff;
        QTest::newRow("power") << "powerBox" << "label:Power status"
                               << QStringList{"Choose", "False", "True", "USB", "AC", "Wireless"};
        QTest::newRow("chromatic") << "chromaticBox" << "label_9:Chromatic aberration" << onOff;
        QTest::newRow("refresh") << "refreshBox" << "label_2:Refresh rate" << QStringList{"Choose", "72", "90", "120"};
        QTest::newRow("texture") << "textureBox" << "label_12:Texture resolution"
                                 << QStringList{"Choose", "1536p", "1440p"};
        QTest::newRow("cpu") << "cpulevelBox" << "label_3:CPU level" << levels;
        QTest::newRow("capture") << "resolutionBox" << "label_11:Capture resolution"
                                 << QStringList{"Choose", "480p", "720p", "1080p", "Default"};
        QTest::newRow("gpu") << "gpulevelBox" << "label_4:GPU level" << levels;
        QTest::newRow("full rate capture") << "ratecaptureBox" << "label_10:Full rate capture" << onOff;
        QTest::newRow("experimental") << "experBox" << "label_20:Experimental mode" << onOff;
        QTest::newRow("link") << "linkBox" << "label_13:Link" << onOff;
        QTest::newRow("air link") << "airlinkBox" << "label_14:Air Link" << onOff;
    }
    void choices()
    {
        QFETCH(QString, box);
        QFETCH(QString, label);
        QFETCH(QStringList, entries);
        oculusDialog dialog(nullptr);
        auto* combo = dialog.findChild<QComboBox*>(box);
        QVERIFY(combo);
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        QCOMPARE(texts, entries);
        QVERIFY(!combo->isEditable());
        QCOMPARE(combo->minimumWidth(), 105);
        QCOMPARE(combo->maximumWidth(), 105);
        // Index 0 is "Choose", so a new box shows no setting picked.
        QCOMPARE(combo->currentIndex(), 0);
        QVERIFY(!combo->toolTip().isEmpty());
        // section(':', 0, 0) keeps what comes before the first colon. section(':', 1) keeps
        // everything after it, so label text that contains a colon still comes back whole.
        auto* text = dialog.findChild<QLabel*>(label.section(':', 0, 0));
        QVERIFY(text);
        QCOMPARE(text->text(), label.section(':', 1));
    }

    // Each row pairs a line edit's object name with a text that some label must carry. fields()
    // does not check which label sits next to which field.
    void fields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        QTest::newRow("texture width") << "textureWidth" << "Texture Width";
        QTest::newRow("texture height") << "textureHeight" << "Texture Height";
        QTest::newRow("capture width") << "captureWidth" << "Capture Width";
        QTest::newRow("capture height") << "captureHeight" << "Capture Height";
        QTest::newRow("down") << "fovdown" << "Down";
        QTest::newRow("up") << "fovup" << "Up";
        QTest::newRow("inward") << "fovin" << "Inward";
        QTest::newRow("outward") << "fovout" << "Outward";
        QTest::newRow("bit rate") << "captureBitrate" << "Capture Bitrate";
    }
    void fields()
    {
        QFETCH(QString, field);
        QFETCH(QString, label);
        oculusDialog dialog(nullptr);
        auto* edit = dialog.findChild<QLineEdit*>(field);
        QVERIFY(edit);
        QCOMPARE(edit->minimumWidth(), 105);
        QCOMPARE(edit->maximumWidth(), 105);
        QCOMPARE(edit->focusPolicy(), Qt::ClickFocus);
        QVERIFY(edit->isClearButtonEnabled());
        // There is no validator and no mask, so any text can reach the apply step. The end-to-end
        // tests check how unusable text is reported there.
        QVERIFY(!edit->validator());
        QVERIFY(edit->inputMask().isEmpty());
        QVERIFY(edit->text().isEmpty());
        // Any text can be typed; the action decides what it sends.
        QTest::keyClicks(edit, "5; x");
        QCOMPARE(edit->text(), QString("5; x"));
        // The test only needs one label in the whole dialog that carries the expected text.
        bool labelled = false;
        for (QLabel* text : dialog.findChildren<QLabel*>())
            labelled = labelled || text->text() == label;
        QVERIFY(labelled);
    }

    // Each index and text set here must read back unchanged through its getter. The widgets must
    // show them too: foveation2Box index 5 shows "4" because index 0 is "Choose" and the levels
    // run "0" to "4".
    void settersAndGetters()
    {
        oculusDialog dialog(nullptr);
        dialog.setPowerIndex(5);
        dialog.setProximityIndex(1);
        dialog.setGuardianIndex(2);
        dialog.setCpuLevelIndex(3);
        dialog.setGpuLevelIndex(4);
        dialog.setRefreshIndex(3);
        dialog.setExperIndex(1);
        dialog.setTextureIndex(2);
        dialog.setResolutionIndex(4);
        dialog.setFoveation1Index(1);
        dialog.setFoveation2Index(5);
        dialog.setRateCaptureIndex(2);
        dialog.setChromaticIndex(1);
        dialog.setLinkIndex(2);
        dialog.setCaptureHeightText("1");
        dialog.setCaptureWidthText("2");
        dialog.setTextureHeightText("3");
        dialog.setTextureWidthText("4");
        dialog.setCaptureBitrateText("5");
        dialog.setFovUpText("6");
        dialog.setFovDownText("7");
        dialog.setFovInText("8");
        dialog.setFovOutText("9");
        const QList<int> indexes{dialog.powerIndex(), dialog.proximityIndex(), dialog.guardianIndex(),
                                 dialog.cpuLevelIndex(), dialog.gpuLevelIndex(), dialog.refreshIndex(),
                                 dialog.experIndex(), dialog.textureIndex(), dialog.resolutionIndex(),
                                 dialog.foveation1Index(), dialog.foveation2Index(), dialog.rateCaptureIndex(),
                                 dialog.chromaticIndex(), dialog.linkIndex()};
        QCOMPARE(indexes, (QList<int>{5, 1, 2, 3, 4, 3, 1, 2, 4, 1, 5, 2, 1, 2}));
        const QStringList texts{dialog.captureHeightText(), dialog.captureWidthText(), dialog.textureHeightText(),
                                dialog.textureWidthText(),  dialog.captureBitrateText(), dialog.fovUpText(),
                                dialog.fovDownText(),       dialog.fovInText(),        dialog.fovOutText()};
        QCOMPARE(texts, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
        QCOMPARE(child<QComboBox>(dialog, "foveation2Box")->currentText(), QString("4"));
        QCOMPARE(child<QLineEdit>(dialog, "fovup")->text(), QString("6"));

        // An index from a hand-edited quest.json that the box has no entry for.
        dialog.setCpuLevelIndex(7);
        // An index past the last entry reads back as -1, and the box shows no text instead of
        // keeping its previous choice.
        QCOMPARE(dialog.cpuLevelIndex(), -1);
        QVERIFY(child<QComboBox>(dialog, "cpulevelBox")->currentText().isEmpty());
    }

    // Markup is returned as typed and both labels use PlainText, so tags coming from the device
    // are shown as characters. For the battery label, only its format is checked.
    void labelsShowDeviceTextAsPlainText()
    {
        oculusDialog dialog(nullptr);
        dialog.setTitleText("<b>Quest</b>");
        dialog.setBatteryText("Batteries: Headset:<img src=x>%");
        for (const char* name : {"title", "battery1Label"}) {
            QLabel* label = child<QLabel>(dialog, name);
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
        QCOMPARE(child<QLabel>(dialog, "title")->text(), QString("<b>Quest</b>"));
    }

    // "how" is either a push button's object name or one of four keywords handled in results().
    // The expected mode is 0 for OK and both Enter paths, 1 for Save, and 2 for every rejection.
    void results_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("mode");
        QTest::newRow("OK") << "okButton" << int(QDialog::Accepted) << 0;
        QTest::newRow("Save") << "saveButton" << int(QDialog::Accepted) << 1;
        QTest::newRow("Cancel") << "cancelButton" << int(QDialog::Rejected) << 2;
        QTest::newRow("Escape") << "escape" << int(QDialog::Rejected) << 2;
        QTest::newRow("close button") << "close" << int(QDialog::Rejected) << 2;
        QTest::newRow("Enter in a box") << "enter in a box" << int(QDialog::Accepted) << 0;
        QTest::newRow("Enter in a field") << "enter in a field" << int(QDialog::Accepted) << 0;
    }
    void results()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        QFETCH(int, mode);
        oculusDialog dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // QDialog::Rejected is 0, the default result. Starting from -1 proves that the result read
        // afterwards was set by this close.
        dialog.setResult(-1);
        if (how == "escape") {
            QTest::keyClick(&dialog, Qt::Key_Escape);
        } else if (how == "close") {
            dialog.close();
        } else if (how == "enter in a box") {
            // Return pressed in a combo box must still reach OK as the default button.
            QComboBox* box = child<QComboBox>(dialog, "refreshBox");
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Return);
        } else if (how == "enter in a field") {
            QLineEdit* field = child<QLineEdit>(dialog, "fovin");
            // The field is clicked because fields take focus only on a click. The keypad Enter key
            // is used here, while the combo box case uses Return, so both keys accept.
            QTest::mouseClick(field, Qt::LeftButton);
            QVERIFY(field->hasFocus());
            QTest::keyClick(field, Qt::Key_Enter);
        } else {
            // Every other row names a push button, converted to Latin-1 to match child()'s char
            // pointer name.
            QTest::mouseClick(child<QPushButton>(dialog, how.toLatin1().constData()), Qt::LeftButton);
        }
        QCOMPARE(dialog.result(), result);
        QCOMPARE(dialog.mode, mode);
        // Every path must hide the dialog as well as set its result.
        QVERIFY(!dialog.isVisible());
    }

    // The Link and Air Link boxes start at or below the dialog's bottom edge. NoFocus keeps Tab
    // from landing on a box the user cannot see.
    void rowsBelowTheWindowTakeNoFocus()
    {
        oculusDialog dialog(nullptr);
        for (const char* name : {"linkBox", "airlinkBox"}) {
            QComboBox* box = child<QComboBox>(dialog, name);
            QVERIFY(box->geometry().top() >= dialog.height());
            QCOMPARE(box->focusPolicy(), Qt::NoFocus);
        }
    }
};

QTEST_MAIN(OculusDialogTest)
#include "tst_oculusdialog.moc"
