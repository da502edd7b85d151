/*
 * Ties the label form to the main window. The form needs the data module, so it is made in
 * setDataModule rather than in the constructor; until then the F9 item's action does nothing. The
 * window's To block and About handler are kept as callbacks and passed on to the form.
 */
#include "ladex/labels/labelcommands.h"

#include "ladex/labels/tfmnolabels.h"

#include <QKeySequence>

namespace ladex::labels {

LabelCommands::LabelCommands(QWidget& window, ui::MessageService& messages, std::function<QStringList()> toBlock,
                             std::function<void()> about)
    : window_(window), messages_(messages), toBlock_(std::move(toBlock)), about_(std::move(about)) {}

void LabelCommands::setDataModule(TDM* dm) {
    // A second call, or a null module, is ignored, so at most one form is made, parented to the
    // window.
    if (fmNoLabels_ || !dm) return;
    fmNoLabels_ = new TfmNoLabels(*dm, toBlock_, &window_);
    fmNoLabels_->setMessageService(&messages_);
    // The lambda captures this, so this object must outlive the form's About signal.
    QObject::connect(fmNoLabels_, &TfmNoLabels::aboutRequested, &window_, [this] { about_(); });
}

ui::MenuItem LabelCommands::printLabelsItem() {
    return ui::command(QStringLiteral("PrintLabels1"), QStringLiteral("Print Shipping &Labels"),
                       QKeySequence(Qt::Key_F9), [this] { PrintLabels1Click(); });
}

void LabelCommands::PrintLabels1Click() {
    if (fmNoLabels_) fmNoLabels_->showOrRaise();
}

}  // namespace ladex::labels
