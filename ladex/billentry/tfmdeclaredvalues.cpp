/*
 * A modal dialog with two controls, built by ui::FormBuilder from controls() and tied to the bill
 * header dm_.dbbolh. OK first checks the decimal entry, then posts the header's pending change.
 * Cancel drops that change.
 */
#include "ladex/billentry/tfmdeclaredvalues.h"

#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/numberentry.h"
#include "platform/ui/placementstore.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include <exception>

namespace ladex {

namespace {

// Each declaration's name becomes the key in controls_. The value is a decimal entry; "Per" uses
// the default kind and is uppercased.
const QVector<ui::ControlDecl>& controls() {
    static const QVector<ui::ControlDecl> list = {
        {.name = "eHDeclaredValue",
         .kind = ui::ControlKind::Decimal,
         .field = "HDeclaredValue",
         .caption = "BOL Declared Value",
         .width = 10},
        {.name = "eHDeclaredValuePer", .field = "HDeclaredValuePer", .caption = "Per", .width = 10, .upperCase = true},
    };
    return list;
}

}  // namespace

const QString TfmDeclaredValues::kCaption = QStringLiteral("Declared Value Per");

TfmDeclaredValues::TfmDeclaredValues(TDM& dm, ui::MessageService& messages, QWidget* parent)
    : QDialog(parent), dm_(dm), messages_(messages) {
    setObjectName(QStringLiteral("wwDeclaredValues"));
    setWindowTitle(kCaption);
    setModal(true);
    auto* form = new QFormLayout;
    ui::FormBuilder builder(this, &dm_.dbbolh);
    builder.addRows(form, controls());
    // Kept by name so accept() can find the number entry.
    controls_ = builder.controls();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    ui::FormBehaviour::enterMovesFocus(this);
    ui::FormBehaviour::focusColourForm(this);
    ui::FormBehaviour::setMessageService(this, &messages_);
    ui::PlacementStore::attach(this, QStringLiteral("DeclaredValues"), ui::PlacementStore::What::PositionOnly);
}

void TfmDeclaredValues::accept() {
    // A value that is not a number stays on screen with the reason.
    if (auto* value = qobject_cast<ui::NumberEntry*>(controls_.value(QStringLiteral("eHDeclaredValue")));
        value && !value->confirmStored())
        return;
    try {
        // A refused post is shown and the dialog stays open so the value can be corrected.
        dm_.dbbolh.postPending();
    } catch (const std::exception& e) {
        messages_.show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
        return;
    }
    QDialog::accept();
}

void TfmDeclaredValues::reject() {
    // Tfmmain::ModifyBOLDeclaredValues1Click posts the bill before opening this view, so what is
    // dropped here is this view's change.
    dm_.dbbolh.cancelPending();
    QDialog::reject();
}

}  // namespace ladex

#include "moc_tfmdeclaredvalues.cpp"
