// A pipeline over a tables::Dataset (for example the data module's dsbolh / dsbold). The dataset
// is walked by key as it stands (index tag, range, master source and filter); after the layout it
// returns to the record it stood on before.
#pragma once

#include "pipeline.h"

namespace tables {
class Dataset;
}

namespace report {

class DatasetPipeline : public Pipeline {
public:
    DatasetPipeline(const QString& name, tables::Dataset& dataset, Records records = Records::All);

    tables::Dataset& dataset() const { return dataset_; }

    QVariant value(const QString& field) const override;
    bool hasField(const QString& field) const override;
    QVariant bookmark() const override;
    void gotoBookmark(const QVariant& bookmark) override;
    void begin() override;
    void end() override;

    // Whether end() returns the dataset to where begin() found it (on unless switched off).
    void setRestorePosition(bool on) { restore_ = on; }

protected:
    bool sourceFirst() override;
    bool sourceNext() override;
    bool sourceHasRecord() const override;

private:
    tables::Dataset& dataset_;
    bool restore_ = true;
    qint64 saved_ = 0;
};

}  // namespace report
