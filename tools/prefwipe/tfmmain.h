// The one form of prefwipe: tells where the stored settings lie and clears the screen settings.
#pragma once

#include <QMainWindow>

class QAction;
class QLabel;
class QPushButton;

namespace sys {
class Settings;
}
namespace ui {
class MessageService;
}

namespace prefwipe {

inline constexpr const char* kCleared =
    "All Stored Entries for the Varnel Bill of Lading Software have been Cleared. This Application will now close.";
inline constexpr const char* kHelpText =
    "Sorry, there is no Help file associated with this application.  Please \n"
    "check the Main applications help file for assistance.";
inline constexpr const char* kAboutText = "Varnel Bill of Lading Registry Clear \n  Version 1.00";

// The form's widgets and actions are public and keep their object names, so tests can find and
// press them. The references to the settings and the message service must outlive the form.
class TfmMain : public QMainWindow {
    Q_OBJECT
public:
    // The form keeps both references and does not own either one.
    TfmMain(sys::Settings& settings, ui::MessageService& messages, QWidget* parent = nullptr);

    void FormShow();
    void Button1Click();
    void btnExitClick();
    void Help2Click();
    void About1Click();

    // The form's widgets are created and owned as Qt children in the constructor, so until then
    // these pointers are null.
    QLabel* lblInstructions = nullptr;
    QLabel* lblpathfrom = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* btnExit = nullptr;
    QAction* ClearSettings1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Help2 = nullptr;
    QAction* About1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    sys::Settings& settings_;
    ui::MessageService& messages_;
    // Set on the first show, so that FormShow does not run again when the form is shown later.
    bool shown_ = false;
};

}  // namespace prefwipe
