/*
 * Carries out the rules of a maintenance screen over the data module's dataset named by the screen
 * declaration. Most commands pass their dataset work to run, which catches what is thrown, shows
 * it and reports false. A key violation is shown as duplicateMessage, which names the fields by
 * this screen's captions. checkBeforePost throws to refuse a post while pendingNumbers_ holds a
 * text that is no number, or while the record repeats a stored unique key. typedWholeNumber fills
 * that table and clearPendingNumbers empties it. Remove All of the carriers closes every carrier
 * cursor before its exclusive open and reopens them all after it.
 */
#include "ladex/masterdata/masterrules.h"

#include "ladex/startup/tdm.h"
#include "platform/tables/table.h"
#include "platform/tables/tableerror.h"
#include "platform/ui/fieldtext.h"
#include "platform/ui/messageservice.h"

#include <QRegularExpression>

#include <exception>
#include <limits>

namespace ladex {

namespace {

constexpr auto kCarrierTable = QLatin1StringView("CARR");

QString errorText(const std::exception& e) {
    // The exception text is read as UTF-8.
    return QString::fromUtf8(e.what());
}

// Matched case-insensitively; an unknown field gives a definition holding only its name, so the
// value can still be turned into text.
tables::FieldDef fieldOf(const tables::Dataset& ds, const QString& field) {
    for (const tables::FieldDef& f : ds.fields())
        if (f.name.compare(field, Qt::CaseInsensitive) == 0) return f;
    return {field};
}

// Whether a stored record other than the dataset's current one holds this key of a unique index
// tag; searched through a cursor of its own, so the dataset stays where it is.
bool keyStoredElsewhere(const tables::Dataset& ds, const tables::IndexTag& tag, const QVariantList& key) {
    tables::Dataset stored(ds.database(), ds.tableName());
    stored.setIndexName(tag.name);
    stored.open();
    // The bookmark test keeps the current record from counting as its own duplicate when it is
    // edited without a change of key.
    return stored.findKey(key) && stored.bookmark() != ds.bookmark();
}

}  // namespace

MasterRules::MasterRules(const MasterScreenDecl& screen, TDM& dm, ui::MessageService& messages)
    : screen_(screen), dm_(dm), messages_(messages), dataset_(&(dm.*screen.dataset)) {}

bool MasterRules::run(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const tables::TableError& e) {
        // A key another workstation stored between the check before the post and the write.
        QString text = e.kind() == tables::TableError::Kind::KeyViolation ? duplicateMessage() : QString();
        if (text.isEmpty()) text = e.message();
        messages_.show(ui::MessageType::Error, text, ui::Button::Ok);
        return false;
    } catch (const std::exception& e) {
        messages_.show(ui::MessageType::Error, errorText(e), ui::Button::Ok);
        return false;
    }
}

QString MasterRules::captionOf(const QString& field) const {
    for (const ui::ControlDecl& f : screen_.fields) {
        // Controls bound to another dataset, controls without a caption and controls on other
        // fields are passed over.
        if (*f.dataset || !*f.caption || field.compare(QLatin1String(f.field), Qt::CaseInsensitive) != 0) continue;
        QString caption = QString::fromLatin1(f.caption).trimmed();
        // For example "Name:" becomes "Name".
        if (caption.endsWith(QLatin1Char(':'))) caption.chop(1);
        return caption.trimmed();
    }
    // With no such control, the dataset's display label is used.
    return dataset_->displayLabel(field);
}

QString MasterRules::duplicateMessage() const {
    const tables::Dataset& ds = *dataset_;
    if (!ds.isOpen()) return {};
    try {
        // The first unique tag whose key is stored on another record decides the message.
        for (const tables::IndexTag& tag : ds.layout().tags) {
            if (!tag.unique) continue;
            QVariantList key;
            for (const QString& field : tag.fields)
                if (ds.hasField(field)) key << ds.value(field);
            // A tag with a field the dataset lacks cannot be checked and is skipped.
            if (key.size() != tag.fields.size()) continue;
            if (!keyStoredElsewhere(ds, tag, key)) continue;
            QStringList captions, values;
            for (int i = 0; i < key.size(); ++i) {
                captions << captionOf(tag.fields[i]);
                values << ui::FieldText::toText(fieldOf(ds, tag.fields[i]), key[i]);
            }
            // Only a record in Insert state is told the way out of a new record.
            return repeatedKeyMessage(captions, values, ds.state() == tables::Dataset::State::Insert);
        }
    } catch (const std::exception&) {
        // The stored record could not be searched: the table layer's own words are shown instead.
    }
    return {};
}

QString MasterRules::repeatedKeyMessage(const QStringList& captions, const QStringList& values, bool adding) {
    const QString wayOut = adding ? QStringLiteral("Enter another, or press Esc to abandon the new record.")
                                  : QStringLiteral("Enter another, or press Esc to undo the changes.");
    // A single field without a caption reads, for example, "\"DOCK 7\" is already in this list."
    if (values.size() == 1 && captions.value(0).isEmpty())
        return QStringLiteral("\"%1\" is already in this list.  %2").arg(values[0], wayOut);
    QStringList named;
    // Several fields are joined by " with ", for example Name "A" with City "B".
    for (int i = 0; i < values.size(); ++i) named << QStringLiteral("%1 \"%2\"").arg(captions.value(i), values[i]);
    return QStringLiteral("%1 already exists.  %2").arg(named.join(QStringLiteral(" with ")), wayOut);
}

bool MasterRules::cancelPending() {
    // With nothing pending nothing is cancelled and the caller can treat Esc as usual.
    if (!dataset_->isEditing()) return false;
    dataset_->cancel();
    return true;
}

bool MasterRules::newRecord() {
    // The table keeps its records in key order, so a record inserted "here" takes its place by
    // its key like an appended one; both start empty with the data module's defaults.
    return run([this] {
        // Third parties insert at the current position; every other screen appends.
        if (screen_.hooks == MasterHooks::ThirdParties)
            dataset_->insert();
        else
            dataset_->append();
    });
}

bool MasterRules::confirmDelete(ui::MessageService& messages) {
    return messages.show(ui::MessageType::Warning, deleteQuestion(), ui::Button::Yes | ui::Button::Cancel) ==
           ui::Button::Yes;
}

bool MasterRules::confirmDelete() {
    return confirmDelete(messages_);
}

namespace {

void deleteAndRefresh(tables::Dataset& dataset) {
    dataset.deleteRecord();
    dataset.refresh();
}

}  // namespace

bool MasterRules::deleteRecord(tables::Dataset& dataset, ui::MessageService& messages) {
    // On Cancel the dataset is not touched.
    if (!confirmDelete(messages)) return false;
    try {
        // The refresh makes the dataset show the table without the deleted record.
        deleteAndRefresh(dataset);
        return true;
    } catch (const std::exception& e) {
        messages.show(ui::MessageType::Error, errorText(e), ui::Button::Ok);
        return false;
    }
}

bool MasterRules::deleteRecord() {
    if (!confirmDelete()) return false;
    return run([this] { deleteAndRefresh(*dataset_); });
}

bool MasterRules::postPending() {
    // A closed dataset or one in Browse has nothing to post, which counts as success.
    if (!dataset_->isOpen() || dataset_->state() == tables::Dataset::State::Browse) return true;
    return run([this] { dataset_->post(); });
}

bool MasterRules::specialInstructionExit(const QString& text) {
    tables::Dataset& si = dm_.dbSI;
    tables::Dataset& cons = *dataset_;
    const QString code = text.trimmed();
    // These cases leave the field as typed and show no message.
    if (code.isEmpty() || !si.isOpen() || !cons.isOpen()) return false;
    bool replaced = false;
    run([&] {
        // The found record's code must equal the trimmed text exactly; otherwise nothing is
        // written.
        if (!si.findKey({code}) || si.asString(QStringLiteral("SICode")) != code) return;
        // A record already being added or changed stays in its state.
        if (cons.state() == tables::Dataset::State::Browse) cons.edit();
        cons.setValue(QStringLiteral("BSpecInst"), si.value(QStringLiteral("SIDesc")));
        // A refused post is shown by run and leaves replaced false.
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
        // Pending edits are abandoned, not posted, before the cursor closes.
        ds->cancelPending();
        ds->close();
        reopen << ds;
    }
    // The screen's own dataset is opened again afterwards even if it was closed before.
    if (!reopen.contains(dataset_)) reopen << dataset_;
    // A failed exclusive open or a failed empty is shown and gives false.
    const bool removed = run([this] {
        tables::Table carr(dm_.AdsConnection1, kCarrierTable);
        carr.open(tables::ShareMode::Exclusive);
        carr.empty();
        carr.close();
    });
    // Reopened whatever the outcome, each in its own run, so one failure does not stop the others.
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
    // Thousands separators are dropped: " 1,234 " gives 1234.
    t.remove(QLatin1Char(','));
    // An empty text is a NULL value, not a refusal.
    if (t.isEmpty()) return QVariant();
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    // An out-of-range number also fails here: 9223372036854775808 gives nullopt.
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
        // Keyed by the lower-cased field, so a later bad text for the same field replaces the
        // earlier one.
        pendingNumbers_.insert(field.toLower(), {label, text});
        return false;
    }
    // A valid text drops any refusal left from an earlier text for this field.
    pendingNumbers_.remove(field.toLower());
    return run([&] {
        if (dataset_->state() == tables::Dataset::State::Browse) dataset_->edit();
        dataset_->setValue(field, *value);
    });
}

void MasterRules::checkBeforePost() const {
    // Only the first pending text is reported, since the throw ends the check.
    for (const Pending& p : pendingNumbers_) {
        QString label = p.label;
        // The caption's colon is dropped, so "Start:" reads "Start".
        label.remove(QLatin1Char(':'));
        throw tables::TableError(tables::TableError::Kind::InvalidArgument, dataset_->tableName(),
                                 QStringLiteral("%1 \"%2\" is not a whole number from %3 to %4.  Please correct it.")
                                     .arg(label, p.text, QString::number(std::numeric_limits<qint64>::min()),
                                          QString::number(std::numeric_limits<qint64>::max())));
    }
    // The duplicate check runs only when every whole-number text is valid.
    const QString duplicate = duplicateMessage();
    if (!duplicate.isEmpty())
        throw tables::TableError(tables::TableError::Kind::KeyViolation, dataset_->tableName(), duplicate);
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
    // Strict parsing leaves a malformed text invalid instead of repairing it.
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
