/*
 * Says which master screens take part in import and export, and runs the upper-casing pass that
 * follows an import. Each entry pairs a screen class with a pointer to its data-module dataset,
 * the number of leading fields to upper-case, the preset name, the export flag and the import
 * formats offered. findMasterExchange looks an entry up by class name. runUpperCaseAfterImport
 * reads the auto-capitalize switch and asks upperCaseAfterImport whether the pass runs. It then
 * posts the screen's pending edit, runs upperCasePass over a fresh dataset on the whole table, and
 * refreshes the screen's dataset onto its first record.
 */
#include "ladex/masterdata/masterexchange.h"

#include "common/codes.h"
#include "common/uppercasetexts.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"

#include <memory>

namespace ladex {

namespace {

const QStringList kAllImports{QStringLiteral("paradox"), QStringLiteral("dbase"), QStringLiteral("text"),
                              QStringLiteral("fixed"),   QStringLiteral("excel"), QStringLiteral("lotus"),
                              QStringLiteral("quattro"), QStringLiteral("xml"),   QStringLiteral("access")};
// Third parties are offered the first seven formats only, with neither xml nor access.
const QStringList kThirdPartyImports{QStringLiteral("paradox"), QStringLiteral("dbase"), QStringLiteral("text"),
                                     QStringLiteral("fixed"),   QStringLiteral("excel"), QStringLiteral("lotus"),
                                     QStringLiteral("quattro")};

}  // namespace

const QVector<MasterExchangeDecl>& masterExchanges() {
    // Built once on the first call, so the pointers findMasterExchange returns stay valid. Third
    // parties declare 0 upper-case fields, so their imports never get the pass.
    static const QVector<MasterExchangeDecl> decls{
        {"Tfmmntconsignment", &TDM::dbConsigned, 4, "SMImport.SMI", true, kAllImports},
        {"TfmDeliverTo", &TDM::dbDelto, 5, "SMImport.SMI", true, kAllImports},
        {"TfmMntShipper", &TDM::dbCarrier, 9, "Import.SMI", true, kAllImports},
        {"TfmMntDesc", &TDM::dbDesc, 10, "Import.SMI", true, kAllImports},
        {"Tfm3rdP", &TDM::dbThirdParty, 0, "Import.SMI", false, kThirdPartyImports},
    };
    return decls;
}

const MasterExchangeDecl* findMasterExchange(const QString& screenClass) {
    // The match is exact and case-sensitive; an unknown class gives nullptr.
    for (const MasterExchangeDecl& d : masterExchanges())
        if (screenClass == QLatin1String(d.screen)) return &d;
    return nullptr;
}

bool upperCaseAfterImport(const MasterExchangeDecl& decl, ImportCaller caller, const QString& autoCapitalize) {
    if (decl.upperCaseFields == 0) return false;
    // Only descriptions imported from their own screen depend on the switch; the same import from
    // the main window is always upper-cased.
    if (decl.dataset == &TDM::dbDesc && caller == ImportCaller::Screen) return common::isYes(autoCapitalize);
    return true;
}

qint64 upperCasePass(tables::Dataset& dataset, int fieldCount) {
    dataset.postPending();
    const tables::TableLayout& layout = dataset.layout();
    QVector<tables::FieldHandle> textFields;
    // Bounded by both counts: asking for 10 fields of an 8-field layout looks at 8.
    for (int i = 0; i < fieldCount && i < layout.fields.size(); ++i) {
        const tables::FieldDef& f = layout.fields[i];
        if ((f.type == tables::FieldType::Char || f.type == tables::FieldType::Memo) && dataset.hasField(f.name))
            textFields << dataset.field(f.name);
    }
    // Only records with a letter to change are written, and of them only the fields that change;
    // the engine upper-cases a unit of 500 records in one write rather than one synchronised
    // commit each.
    return dataset.changeTexts(textFields, common::upperCaseText);
}

std::unique_ptr<tables::Dataset> everyRecordOf(const tables::Dataset& dataset) {
    // A new cursor built only from the database and table name, so no link, range or filter of the
    // source is carried over.
    auto all = std::make_unique<tables::Dataset>(dataset.database(), dataset.tableName());
    all->setFields(dataset.fields());
    all->setIndexName(dataset.indexName());
    all->open();
    return all;
}

void runUpperCaseAfterImport(TDM& dm, const MasterExchangeDecl& decl, ImportCaller caller) {
    tables::Dataset& screen = dm.*decl.dataset;
    const QString autoCapitalize =
        dm.dbctrl.isOpen() ? dm.dbctrl.asString(common::shipflag::kAutoCapitalize) : QString();
    if (upperCaseAfterImport(decl, caller, autoCapitalize)) {
        // The screen's pending edit reaches the table first, so the separate cursor sees it.
        screen.postPending();
        upperCasePass(*everyRecordOf(screen), decl.upperCaseFields);
    }
    // Refreshed so the screen shows the upper-cased texts rather than its cached ones.
    if (screen.isOpen()) {
        screen.refresh();
        screen.first();
    }
}

}  // namespace ladex
