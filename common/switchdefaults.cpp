#include "common/switchdefaults.h"

#include "common/codes.h"

#include <stdexcept>

namespace common {

namespace {

// A run of switches with one value.
struct Run {
    int first;
    int last;
    QVariant value;
};

QVector<SwitchDefault> build() {
    const QVariant no = QString(kNo);
    const QVariant yes = QString(kYes);
    // clang-format off
    const Run runs[] = {
        {1, 15, no},      // print and label choices, off
        {16, 25, yes},    // inactivity shut-down, department, ... on
        {26, 26, false},  // the printed-bill lock stays on
        {27, 27, true},   // the desktop mail client
        {28, 35, false},
        {36, 36, true},
        {37, 37, false},  // no login
        {38, 40, true},
        {41, 41, false},  // one hand-over per e-mail to the mail client
        {42, 42, true},   // Letter paper
        {43, 43, false},  // no SSL
        {44, 45, true},
    };
    // clang-format on
    QVector<SwitchDefault> all;
    for (const Run& r : runs)
        for (int n = r.first; n <= r.last; ++n) all.append({sysflag::numbered(n), r.value});
    return all;
}

}  // namespace

const QVector<SwitchDefault>& switchDefaults() {
    static const QVector<SwitchDefault> all = build();
    return all;
}

const QVariant& switchDefault(int number) {
    const QVector<SwitchDefault>& all = switchDefaults();
    if (number < 1 || number > all.size()) throw std::out_of_range("no system switch qflag" + std::to_string(number));
    return all[number - 1].value;
}

}  // namespace common
