// The data module: the one connection of ladex to its data folder and the named datasets and
// queries that every screen binds to, with the events the data module handles itself.
#pragma once

#include "ladex/startup/programstate.h"
#include "platform/tables/database.h"
#include "platform/tables/dataset.h"
#include "platform/tables/query.h"

#include <QObject>
#include <QVector>

namespace ui {
class MessageService;
}

namespace ladex {

// What the data module drives on the main window when the current bill changes.
class BillStatusView {
public:
    virtual ~BillStatusView() = default;
    virtual void bolstatusok() = 0;                    // bill-entry controls and output buttons enabled
    virtual void bolstatusdisable() = 0;               // ... disabled
    virtual void setBatchEnabled(bool enabled) = 0;    // btnBatch, btnbatchmenuop
    virtual void setCodMarkVisible(bool visible) = 0;  // lblCOD
    virtual void setPrintedStatus(const QString& text, bool visible) = 0;  // lblprintedbol
    // eDriverSuppliedPlacards, eShipperSuppliedPlacards and their labels, shown and enabled together
    virtual void setPlacardChecksShown(bool shown) = 0;
};

// What the data module drives on the options screen.
class OptionsRuleView {
public:
    virtual ~OptionsRuleView() = default;
    virtual void setProdIdSearchEnabled(bool enabled) = 0;    // echkProdIDUse
    virtual void setUserLevelResetVisible(bool visible) = 0;  // echkAllowUserLevelReset
};

class TDM : public QObject {
    Q_OBJECT
public:
    TDM(ProgramState& state, ui::MessageService& messages, QObject* parent = nullptr);
    ~TDM() override;

    // The connection; start-up points it at the data folder.
    tables::Database AdsConnection1;

    tables::Dataset dbctrl, dbsys, dbbolh, dbbold, wrkbold, dbbolhLookup, dbbolhbycons, dbbolhbydate, dbboldbydate,
        dbboldlots, dbbolhlots, dbConsigned, dbConsbyID, dbDelto, dbdelto1, dbCarrier, dbThirdParty, dbDesc, dbClass,
        dbUM, dbSI, dbplac, dblbls, dbDft, dbman, dblegl, dbaccounts, dbflpw, dbimpbol, dbrpts, dbproc, dbuser01,
        dbuser02, dbuser03, dbuser04, dbuser05, dbuser06, dbuser07, dbuser08, dbuser09, dbuser11;

    tables::Query SumQuery, SumQuery2, QrySumWeight, dbbolquery, qrybolbatch, qryimpbol, qryCtrl, dbbolhlotsqry,
        qrybold, dbqrybols;

    // Points the connection at a folder (the folder must exist) and sets state.DataFolder.
    void connectTo(const QString& folder);
    // Closes every dataset and query and drops the connection.
    void disconnect();
    bool connected() const { return AdsConnection1.isConnected(); }
    QString connectionPath() const { return AdsConnection1.folder(); }

    // The pick-list dataset of user field n (1 to 9 and 11); nullptr for any other n.
    tables::Dataset* userDataset(int n);
    // The dataset of pick list n as a member, for declarations that name their dataset.
    static tables::Dataset TDM::*userList(int n);
    // Every dataset, in the order of the list above.
    const QVector<tables::Dataset*>& datasets() const { return datasets_; }

    void setStatusView(BillStatusView* view) { statusView_ = view; }
    void setOptionsView(OptionsRuleView* view) { optionsView_ = view; }

    // ---- events ----
    void dbbolNewRecord(tables::Dataset* dataset);
    void dsbolhDataChange(const QString& field);
    void Carrier(tables::Dataset* dataset);
    void dbCarrierNewRecord(tables::Dataset* dataset);
    void dbrptsNewRecord(tables::Dataset* dataset);
    void dbsysqflag6Change();
    void dsSysDataChange();

    // The shipper number a new shipper is proposed: records before the insert plus one.
    static constexpr qint64 kLargestShipperNumber = 99999;

private:
    ProgramState& state_;
    ui::MessageService& messages_;
    BillStatusView* statusView_ = nullptr;
    OptionsRuleView* optionsView_ = nullptr;
    QVector<tables::Dataset*> datasets_;
};

// The fields of a dataset's current record by name, pictures left out (empty when it is closed).
QVariantMap recordOf(const tables::Dataset& ds);

}  // namespace ladex
