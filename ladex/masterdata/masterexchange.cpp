#include "ladex/masterdata/masterexchange.h"

#include "common/codes.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"
#include "platform/tables/unitofwork.h"

#include <memory>

#include <vector>

namespace ladex {

namespace {

const QStringList kAllImports{QStringLiteral("paradox"), QStringLiteral("dbase"), QStringLiteral("text"),
                              QStringLiteral("fixed"),   QStringLiteral("excel"), QStringLiteral("lotus"),
                              QStringLiteral("quattro"), QStringLiteral("xml"),   QStringLiteral("access")};
const QStringList kThirdPartyImports{QStringLiteral("paradox"), QStringLiteral("dbase"), QStringLiteral("text"),
                                     QStringLiteral("fixed"),   QStringLiteral("excel"), QStringLiteral("lotus"),
                                     QStringLiteral("quattro")};

}  // namespace

const QVector<MasterExchangeDecl>& masterExchanges() {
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
    for (const MasterExchangeDecl& d : masterExchanges())
        if (screenClass == QLatin1String(d.screen)) return &d;
    return nullptr;
}

bool upperCaseAfterImport(const MasterExchangeDecl& decl, ImportCaller caller, const QString& autoCapitalize) {
    if (decl.upperCaseFields == 0) return false;
    if (decl.dataset == &TDM::dbDesc && caller == ImportCaller::Screen) return common::isYes(autoCapitalize);
    return true;
}

qint64 upperCasePass(tables::Dataset& dataset, int fieldCount) {
    dataset.postPending();
    const tables::TableLayout& layout = dataset.layout();
    QStringList textFields;
    for (int i = 0; i < fieldCount && i < layout.fields.size(); ++i) {
        const tables::FieldDef& f = layout.fields[i];
        if ((f.type == tables::FieldType::Char || f.type == tables::FieldType::Memo) && dataset.hasField(f.name))
            textFields << f.name;
    }
    // The records are visited by their identity: a record whose key changes moves in the order.
    std::vector<qint64> records;
    for (bool more = dataset.first(); more && !dataset.eof(); more = dataset.next())
        records.push_back(dataset.bookmark());
    // The changes are written in units of kBatch records, each one transaction, rather than one
    // synchronised commit per record; a failure commits what was posted before it.
    constexpr qint64 kBatch = 500;
    std::unique_ptr<tables::UnitOfWork> work;
    qint64 inBatch = 0;
    const auto commitBatch = [&] {
        if (work) work->commit();
        work.reset();
        inBatch = 0;
    };
    qint64 changed = 0;
    for (qint64 record : records) {
        if (!dataset.gotoBookmark(record)) continue;  // removed meanwhile by another program
        bool differs = false;
        for (const QString& f : textFields) {
            const QString text = dataset.asString(f);
            differs = differs || text.toUpper() != text;
        }
        if (!differs) continue;
        if (!work)
            work = std::make_unique<tables::UnitOfWork>(dataset.database(), QStringList{dataset.tableName()},
                                                        QList<tables::Dataset*>{&dataset});
        dataset.edit();
        try {
            for (const QString& f : textFields) {
                const QString text = dataset.asString(f);
                const QString upper = text.toUpper();
                if (upper != text) dataset.setValue(f, upper);
            }
            dataset.post();
        } catch (...) {
            dataset.cancel();
            commitBatch();
            throw;
        }
        ++changed;
        if (++inBatch == kBatch) commitBatch();
    }
    commitBatch();
    dataset.first();
    return changed;
}

std::unique_ptr<tables::Dataset> everyRecordOf(const tables::Dataset& dataset) {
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
        screen.postPending();
        upperCasePass(*everyRecordOf(screen), decl.upperCaseFields);
    }
    if (screen.isOpen()) {
        screen.refresh();
        screen.first();
    }
}

}  // namespace ladex
