/*
 * A modal dialog that edits four C.O.D. remit fields of the current bill header in dm_.dbbolh,
 * using plain line edits filled once in the constructor. OK writes only the fields whose text
 * differs from the stored value, then posts. Cancel asks for confirmation only when some line
 * differs.
 */
#include "ladex/billentry/tfmcodaddress.h"

#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/placementstore.h"
#include "platform/ui/uppercasevalidator.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <exception>

namespace ladex {

const QString TfmCODAddress::kCaption = QStringLiteral("Remit C.O.D. if Different Address:");
const QString TfmCODAddress::kConfirmCancel = QStringLiteral("Cancel changes made to this record?");

const QStringList& TfmCODAddress::fields() {
    static const QStringList names{"HCODName", "HCODAddress1", "HCODAddress2", "HCODAddress3"};
    return names;
}

TfmCODAddress::TfmCODAddress(TDM& dm, ui::MessageService& messages, QWidget* parent)
    : QDialog(parent), dm_(dm), messages_(messages) {
    setObjectName(QStringLiteral("wwCODAddress"));
    setWindowTitle(kCaption);
    setModal(true);
    auto* form = new QFormLayout;
    const QString titles[] = {QStringLiteral("C.O.D. Name"), QStringLiteral("C.O.D. Address"), QString(), QString()};
    // Index i ties together fields()[i], titles[i] and lines_[i]. The last two lines have no
    // caption and read as a continuation of the address.
    for (int i = 0; i < 4; ++i) {
        auto* e = new QLineEdit;
        e->setObjectName(QStringLiteral("e") + fields()[i]);
        // Holds up to 40 characters; the minimum width of 42 average characters leaves a little
        // room beyond that.
        e->setMaxLength(40);
        e->setMinimumWidth(e->fontMetrics().averageCharWidth() * 42);
        e->setValidator(new ui::UpperCaseValidator(e));
        e->setText(dm_.dbbolh.asString(fields()[i]));
        lines_[i] = e;
        form->addRow(titles[i], e);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    ui::FormBehaviour::enterMovesFocus(this);
    ui::FormBehaviour::focusColourForm(this);
    ui::PlacementStore::attach(this, QStringLiteral("CODAddress"), ui::PlacementStore::What::PositionOnly);
}

void TfmCODAddress::accept() {
    tables::Dataset& h = dm_.dbbolh;
    try {
        bool changed = false;
        // The || short-circuits, so comparing stops at the first difference.
        for (int i = 0; i < 4; ++i) changed = changed || h.asString(fields()[i]) != lines_[i]->text();
        if (changed) {
            // The record is put into edit only from Browse. A record already in edit keeps its
            // state, and any other pending change of the header is posted along with these lines.
            if (h.state() == tables::Dataset::State::Browse) h.edit();
            for (int i = 0; i < 4; ++i)
                if (h.asString(fields()[i]) != lines_[i]->text()) h.setValue(fields()[i], lines_[i]->text());
            // When nothing changed, nothing is posted and the dialog simply closes.
            h.post();
        }
    } catch (const std::exception& e) {
        // The typed lines stay on the view for another try.
        messages_.show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
        return;
    }
    QDialog::accept();
}

void TfmCODAddress::reject() {
    bool changed = false;
    // Compares against the stored values; the window's close box also comes through reject().
    for (int i = 0; i < 4; ++i) changed = changed || dm_.dbbolh.asString(fields()[i]) != lines_[i]->text();
    // Any answer other than Yes keeps the dialog open with the typed text.
    if (changed && messages_.show(ui::MessageType::Confirmation, kConfirmCancel, ui::Button::Yes | ui::Button::No) !=
                       ui::Button::Yes)
        return;
    QDialog::reject();
}

}  // namespace ladex

#include "moc_tfmcodaddress.cpp"
