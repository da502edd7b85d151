// The label command of the main window: Reports > "Print Shipping Labels" (F9, also the window's
// caption "F9 - Print labels"). This area declares the menu item; the label form is made once the
// window has its data module and is shown beside the window, or brought to the front.
#pragma once

#include "platform/ui/menu.h"

#include <QStringList>
#include <functional>

class QWidget;

namespace ui {
class MessageService;
}

namespace ladex {
class TDM;
}

namespace ladex::labels {

class TfmNoLabels;

class LabelCommands {
public:
    // `toBlock` gives the four To lines as the window's address controls stand; `about` answers
    // the form's About.
    LabelCommands(QWidget& window, ui::MessageService& messages, std::function<QStringList()> toBlock,
                  std::function<void()> about);

    // Makes the label form once.
    void setDataModule(TDM* dm);

    ui::MenuItem printLabelsItem();
    void PrintLabels1Click();
    TfmNoLabels* fmNoLabels() const { return fmNoLabels_; }

private:
    QWidget& window_;
    ui::MessageService& messages_;
    std::function<QStringList()> toBlock_;
    std::function<void()> about_;
    TfmNoLabels* fmNoLabels_ = nullptr;
};

}  // namespace ladex::labels
