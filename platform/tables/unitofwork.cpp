#include "unitofwork.h"

#include "tableerror.h"

#include <exception>

namespace tables {

UnitOfWork::UnitOfWork(Database& db, const QStringList& tables, const QList<Dataset*>& datasets)
    : transaction_(db, tables) {
    for (Dataset* d : datasets)
        if (d) datasets_.append(QPointer<Dataset>(d));
}

UnitOfWork::~UnitOfWork() {
    rollback();
}

void UnitOfWork::add(Dataset& dataset) {
    datasets_.append(QPointer<Dataset>(&dataset));
}

void UnitOfWork::onRollback(std::function<void()> step) {
    undo_.push_back(std::move(step));
}

void UnitOfWork::commit() {
    if (finished_)
        throw TableError(TableError::Kind::InvalidState, {}, QStringLiteral("The unit of work is already over"));
    try {
        transaction_.commit();
    } catch (...) {
        rollback();
        throw;
    }
    finished_ = true;
}

bool UnitOfWork::rollback() noexcept {
    if (finished_) return failures_.isEmpty();
    finished_ = true;
    // The tables first, so that the cancels below read the records as they were before.
    if (!transaction_.rollback()) failures_ << QStringLiteral("The transaction could not be rolled back");
    for (const QPointer<Dataset>& d : std::as_const(datasets_))
        if (d) d->cancel();
    for (const std::function<void()>& step : undo_) {
        try {
            step();
        } catch (const std::exception& e) {
            failures_ << QString::fromLocal8Bit(e.what());
        } catch (...) {
            failures_ << QStringLiteral("An undo step failed");
        }
    }
    return failures_.isEmpty();
}

namespace {

// A record being edited or added, with every value it holds, to be typed in again when its post
// was rolled back.
struct Typed {
    Dataset* dataset;
    Dataset::State state;
    qint64 bookmark;
    QVector<QPair<QString, QVariant>> values;
};

Typed typedRecord(Dataset& ds) {
    Typed t{&ds, ds.state(), ds.bookmark(), {}};
    for (const FieldDef& field : ds.fields()) t.values.append({field.name, ds.value(field.name)});
    return t;
}

// Puts a record whose post was rolled back into edit again with what was typed: an edit on the
// record it was made on (only the fields that differ from what is stored are written again), an
// addition as a new record.
void typeAgain(const Typed& t) {
    Dataset& ds = *t.dataset;
    if (t.state == Dataset::State::Insert) {
        ds.append();
    } else {
        if (!ds.gotoBookmark(t.bookmark)) return;  // gone meanwhile: nothing left to edit
        ds.edit();
    }
    for (const auto& [field, value] : t.values)
        if (ds.value(field) != value) ds.setValue(field, value);
}

}  // namespace

void postPendingTogether(Database& db, const QList<Dataset*>& datasets) {
    std::vector<Typed> typed;
    QStringList tables;
    for (Dataset* ds : datasets) {
        if (!ds || !ds->isEditing()) continue;
        typed.push_back(typedRecord(*ds));
        if (!tables.contains(ds->tableName(), Qt::CaseInsensitive)) tables << ds->tableName();
    }
    if (typed.empty()) return;
    try {
        // The datasets are not handed to the work: its rollback would drop what is still typed.
        UnitOfWork work(db, tables);
        for (const Typed& t : typed) t.dataset->postPending();
        work.commit();
    } catch (const std::exception&) {
        // The work is rolled back: a record posted inside it shows the stored record now and is
        // typed again; one still in edit (the refused post, and those after it) keeps its values.
        for (const Typed& t : typed) {
            if (t.dataset->isEditing()) continue;
            try {
                typeAgain(t);
            } catch (const std::exception& e) {
                // The record cannot be edited again (another program holds it now): it shows
                // what is stored, and the error that ended the work is the one thrown.
                qWarning("A record of %s could not be put back into edit: %s", qPrintable(t.dataset->tableName()),
                         e.what());
            }
        }
        throw;
    }
}

}  // namespace tables
