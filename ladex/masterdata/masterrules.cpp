#include "ladex/masterdata/masterrules.h"

#include "ladex/startup/tdm.h"
#include "platform/tables/table.h"
#include "platform/tables/tableerror.h"
#include "platform/ui/messageservice.h"

#include <QRegularExpression>

#include <exception>
#include <limits>

namespace ladex {

namespace {

constexpr auto kCarrierTable = QLatin1StringView("CARR");

QString errorText(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

}  // namespace

MasterRules::MasterRules(const MasterScreenDecl& screen, TDM& dm, ui::MessageService& messages)
    : screen_(screen), dm_(dm), messages_(messages), dataset_(&(dm.*screen.dataset)) {}

bool MasterRules::run(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        messages_.show(ui::MessageType::Error, errorText(e), ui::Button::Ok);
        return false;
    }
}

bool MasterRules::newRecord() {
    // The table keeps its records in key order, so a record inserted "here" takes its place by
    // its key like an appended one; both start empty with the data module's defaults.
    return run([this] {
        if (screen_.hooks == MasterHooks::ThirdParties)
            dataset_->insert();
        else
            dataset_->append();
    });
}

bool MasterRules::confirmDelete() {
    return messages_.show(ui::MessageType::Warning, deleteQuestion(), ui::Button::Yes | ui::Button::Cancel) ==
           ui::Button::Yes;
}

bool MasterRules::deleteRecord() {
    if (!confirmDelete()) return false;
    return run([this] {
        dataset_->deleteRecord();
        dataset_->refresh();
    });
}

bool MasterRules::postPending() {
    if (!dataset_->isOpen() || dataset_->state() == tables::Dataset::State::Browse) return true;
    return run([this] { dataset_->post(); });
}

bool MasterRules::specialInstructionExit(const QString& text) {
    tables::Dataset& si = dm_.dbSI;
    tables::Dataset& cons = *dataset_;
    const QString code = text.trimmed();
    if (code.isEmpty() || !si.isOpen() || !cons.isOpen()) return false;
    bool replaced = false;
    run([&] {
        if (!si.findKey({code}) || si.asString(QStringLiteral("SICode")) != code) return;
        if (cons.state() == tables::Dataset::State::Browse) cons.edit();
        cons.setValue(QStringLiteral("BSpecInst"), si.value(QStringLiteral("SIDesc")));
        cons.post();
        replaced = true;
    });
    return replaced;
}

bool MasterRules::closeButtonAllowed() {
    tables::Dataset& carr = *dataset_;
    // The record on screen in any state: a carrier being added is tested as a stored one is.
    if (carr.isOpen() && carr.asBool(QStringLiteral("AUseMod7")) && carr.asBool(QStringLiteral("AUseModYRC"))) {
        messages_.show(ui::MessageType::Error, bothChecksMessage(), ui::Button::Ok);
        return false;
    }
    return true;
}

bool MasterRules::removeAllCarriers() {
    if (messages_.show(ui::MessageType::Warning, removeAllQuestion(), ui::Button::Yes | ui::Button::No) !=
        ui::Button::Yes)
        return false;
    // Every cursor of this program on the carrier file lets go of it, else the exclusive open
    // would fail on our own share lock.
    QVector<tables::Dataset*> reopen;
    for (tables::Dataset* ds : dm_.datasets()) {
        if (ds->tableName().compare(kCarrierTable, Qt::CaseInsensitive) != 0 || !ds->isOpen()) continue;
        if (ds->state() != tables::Dataset::State::Browse) run([ds] { ds->cancel(); });
        ds->close();
        reopen << ds;
    }
    if (!reopen.contains(dataset_)) reopen << dataset_;
    const bool removed = run([this] {
        tables::Table carr(dm_.AdsConnection1, kCarrierTable);
        carr.open(tables::ShareMode::Exclusive);
        carr.empty();
        carr.close();
    });
    for (tables::Dataset* ds : reopen)
        run([ds] {
            ds->setExclusive(false);
            ds->open();
            ds->first();
        });
    return removed;
}

std::optional<QVariant> MasterRules::wholeNumber(const QString& text) {
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty()) return QVariant();
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return QVariant(qint64(n));
}

bool MasterRules::typedWholeNumber(const QString& field, const QString& label, const QString& text) {
    const std::optional<QVariant> value = wholeNumber(text);
    if (!value) {
        // The record goes into edit with the text pending, so that its next post is refused.
        run([this] {
            if (dataset_->state() == tables::Dataset::State::Browse) dataset_->edit();
        });
        pendingNumbers_.insert(field.toLower(), {label, text});
        return false;
    }
    pendingNumbers_.remove(field.toLower());
    return run([&] {
        if (dataset_->state() == tables::Dataset::State::Browse) dataset_->edit();
        dataset_->setValue(field, *value);
    });
}

void MasterRules::checkBeforePost() const {
    for (const Pending& p : pendingNumbers_) {
        QString label = p.label;
        label.remove(QLatin1Char(':'));
        throw tables::TableError(tables::TableError::Kind::InvalidArgument, dataset_->tableName(),
                                 QStringLiteral("%1 \"%2\" is not a whole number from %3 to %4.  Please correct it.")
                                     .arg(label, p.text, QString::number(std::numeric_limits<qint64>::min()),
                                          QString::number(std::numeric_limits<qint64>::max())));
    }
}

std::optional<QUrl> MasterRules::webAddress(const QString& text, QString* reason) {
    const QString t = text.trimmed();
    auto refuse = [reason](const QString& why) -> std::optional<QUrl> {
        if (reason) *reason = why;
        return std::nullopt;
    };
    if (t.isEmpty()) return refuse(QStringLiteral("There is no web address to open."));
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch m = scheme.match(t);
    // "www.example.com:8080" has no scheme of its own; a letter run before ':' followed by '//'
    // or not followed by a port number is one.
    const bool hasScheme =
        m.hasMatch() && !t.mid(m.capturedEnd()).contains(QRegularExpression(QStringLiteral("^[0-9]")));
    const QString full = hasScheme ? t : QStringLiteral("http://") + t;
    const QUrl url(full, QUrl::StrictMode);
    const QString s = url.scheme().toLower();
    if (s != QLatin1String("http") && s != QLatin1String("https"))
        return refuse(QStringLiteral("Only web addresses starting with http:// or https:// are opened; \"%1\" is not "
                                     "one.")
                          .arg(t));
    if (!url.isValid() || url.host().isEmpty()) return refuse(QStringLiteral("\"%1\" is not a web address.").arg(t));
    return url;
}

}  // namespace ladex
