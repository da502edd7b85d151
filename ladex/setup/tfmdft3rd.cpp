#include "ladex/setup/tfmdft3rd.h"

#include "ladex/startup/tdm.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/placementstore.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ladex {

namespace {

struct BillToField {
    const char* name;
    const char* caption;
    const char* field;
};
// The designed widths of the boxes, in average characters: the ID and a whole name or address
// line of a third party, as on the bill's third-party form.
constexpr int kIdWidth = 12;
constexpr int kLineWidth = 44;
constexpr BillToField kFields[] = {
    {"ethirdname", "Name:", "cdftBillToName"},
    {"e3rdAdd1", "Address 1:", "cdftBillToAdd1"},
    {"e3rdAdd2", "Address 2:", "cdftBillToAdd2"},
    {"e3rdAdd3", "Address 3:", "cdftBillToAdd3"},
};

}  // namespace

Tfmdft3rd::Tfmdft3rd(const DefaultBillToContext& context, QWidget* parent)
    : QDialog(parent), context_(context), rules_(*context.dm, *context.state, *context.messages) {
    setObjectName(QStringLiteral("fmdft3rd"));
    setWindowTitle(QStringLiteral("Default - Send Freight Bill to:"));
    TDM& dm = *context.dm;
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    outer->addLayout(form);

    e3rdID_ = new ui::LookupCombo(this);
    e3rdID_->setObjectName(QStringLiteral("e3rdID"));
    e3rdID_->setDataField(&dm.dbctrl, QStringLiteral("cdftBillToCD"));
    e3rdID_->setUpperCase(true);
    ui::LookupSetup setup;
    setup.dataset = &dm.dbThirdParty;
    setup.field = QStringLiteral("j3id");
    setup.columns = {{.field = QStringLiteral("j3id"), .title = QStringLiteral("ID")},
                     {.field = QStringLiteral("j3name"), .title = QStringLiteral("Name")},
                     {.field = QStringLiteral("j3add1"), .title = QStringLiteral("Address")}};
    setup.dialogCaption = QStringLiteral("Lookup 3rd Party Billing records");
    setup.caseSensitive = true;
    setup.userButtonCaption = QStringLiteral("Add/Modify");
    setup.userButton = [this] {
        context_.dm->dbThirdParty.first();
        if (context_.showMaster) context_.showMaster(QStringLiteral("Tfm3rdP"));
    };
    e3rdID_->setLookup(setup);
    e3rdID_->setMinimumWidth(e3rdID_->fontMetrics().averageCharWidth() * kIdWidth);
    controls_.insert(e3rdID_->objectName(), e3rdID_);
    form->addRow(QStringLiteral("ID#:"), e3rdID_);
    // A party chosen from the list, or a typed ID that matches one exactly.
    connect(e3rdID_, &ui::LookupCombo::matched, this,
            [this] { rules_.copyThirdParty(context_.dm->dbThirdParty.asString(QStringLiteral("j3id"))); });
    connect(e3rdID_->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!e3rdID_->isListVisible()) e3rdIDExit();
    });

    for (const BillToField& f : kFields) {
        auto* e = new ui::DbEdit(this);
        e->setObjectName(QString::fromLatin1(f.name));
        e->setDataField(&dm.dbctrl, QString::fromLatin1(f.field));
        e->setUpperCase(true);
        e->setMinimumWidth(e->fontMetrics().averageCharWidth() * kLineWidth);
        controls_.insert(e->objectName(), e);
        form->addRow(QString::fromLatin1(f.caption), e);
    }
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    controls_.insert(close->objectName(), close);
    outer->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    ui::FormBehaviour::enterMovesFocus(this);
    ui::FormBehaviour::focusColourForm(this);
    ui::FormBehaviour::setMessageService(this, context_.messages);
    ui::PlacementStore::attach(this, QStringLiteral("Dft3rd"));
}

Tfmdft3rd::~Tfmdft3rd() = default;

void Tfmdft3rd::showModal(const DefaultBillToContext& context, QWidget* parent) {
    Tfmdft3rd form(context, parent);
    form.exec();
}

void Tfmdft3rd::e3rdIDExit() {
    rules_.findAndCopyThirdParty(e3rdID_->currentText());
}

void Tfmdft3rd::done(int result) {
    // A post the table refuses is shown and the form stays open over what is stored.
    if (!rules_.postShipper()) return;
    QDialog::done(result);
}

}  // namespace ladex
