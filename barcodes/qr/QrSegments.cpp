#include "barcodes/qr/QrSegments.h"

#include <algorithm>

#include "barcodes/qr/QrText.h"

namespace barcodes {

namespace {

constexpr std::string_view kAlphanumeric = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

// The pending segments of the scan: up to three closed ones and the open one.
class Segmenter {
public:
    Segmenter(QrCountGroup group, std::vector<QrSegment>& out) : group_(group), out_(out) {}

    void Add(QrMode mode, int length, int start) {
        if (!window_.empty() && window_.back().mode == mode) {
            window_.back().length += length;
            return;
        }
        window_.push_back({mode, length, start});
        if (window_.size() == 4) Weigh(true, mode);
    }

    void Finish() {
        if (window_.size() == 3) Weigh(false, QrMode::Numeric);
        if (window_.size() == 2) {
            const int p = Cost(window_[0]), q = Cost(window_[1]), pq = Cost(Merged(window_[0], window_[1]));
            if (p + q < pq)
                Finalise();
            else
                MergeAt(0);
        }
        if (window_.size() == 1) Finalise();
    }

private:
    int Cost(const QrSegment& s) const { return QrSegmentCost(s.mode, s.length, group_); }
    static QrSegment Merged(const QrSegment& a, const QrSegment& b) {
        return {QrMergedMode(a.mode, b.mode), a.length + b.length, a.start};
    }
    void MergeAt(std::size_t i) {
        window_[i] = Merged(window_[i], window_[i + 1]);
        window_.erase(window_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
    void Finalise() {
        out_.push_back(window_.front());
        window_.erase(window_.begin());
    }

    // S1, S2, S3 closed; the class of the open S4 when there is one.
    void Weigh(bool hasNext, QrMode next) {
        const QrSegment &s1 = window_[0], &s2 = window_[1], &s3 = window_[2];
        const int p = Cost(s1), q = Cost(s2), r = Cost(s3);
        const QrSegment m12 = Merged(s1, s2), m23 = Merged(s2, s3), m123 = Merged(m12, s3);
        const int pq = Cost(m12), qr = Cost(m23), pqr = Cost(m123);
        const bool cheaperPair23 = qr < q + r;
        if (pq + r < pqr) {
            if (cheaperPair23 ? pq + r <= p + qr : pq <= p + q) return MergeAt(0);
        } else if (cheaperPair23 ? pqr <= p + qr : pqr <= p + q + r) {
            // A byte run of three that ends in characters the next one continues as alphanumeric keeps
            // those together instead.
            const QrMode withNext = hasNext ? QrMergedMode(m23.mode, next) : m23.mode;
            if (m123.mode == QrMode::Byte && qr <= q + r && withNext == QrMode::Alphanumeric) return MergeAt(1);
            return MergeAt(0);
        }
        if (m23.mode != QrMode::Byte && qr <= q + r) return MergeAt(1);
        Finalise();
    }

    QrCountGroup group_;
    std::vector<QrSegment>& out_;
    std::vector<QrSegment> window_;
};

}  // namespace

QrCountGroup QrCountGroupOf(int version) {
    return version <= 9 ? QrCountGroup::Small : version <= 26 ? QrCountGroup::Medium : QrCountGroup::Large;
}

int QrCountWidth(QrMode mode, QrCountGroup group) {
    static constexpr int kWidths[4][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}, {8, 10, 12}};
    return kWidths[static_cast<int>(mode)][static_cast<int>(group)];
}

QrMode QrCharacterClass(std::string_view text, std::string_view kanji, std::size_t at, int& length) {
    const auto c = static_cast<unsigned char>(text[at]);
    length = 1;
    if (at + 1 < kanji.size() && kanji[at] == kQrKanjiByte) {
        length = 2;
        return QrMode::Kanji;
    }
    if (c >= '0' && c <= '9') return QrMode::Numeric;
    if (kAlphanumeric.find(static_cast<char>(c)) != std::string_view::npos) return QrMode::Alphanumeric;
    return QrMode::Byte;
}

int QrSegmentCost(QrMode mode, int length, QrCountGroup group) {
    int data = 0;
    switch (mode) {
        case QrMode::Numeric:
            data = 10 * (length / 3) + (length % 3 == 0 ? 0 : length % 3 == 1 ? 4 : 7);
            break;
        case QrMode::Alphanumeric:
            data = 11 * (length / 2) + 6 * (length % 2);
            break;
        case QrMode::Byte:
            data = 8 * length;
            break;
        case QrMode::Kanji:
            data = 13 * (length / 2);
            break;
    }
    return 4 + QrCountWidth(mode, group) + data;
}

QrMode QrMergedMode(QrMode a, QrMode b) {
    if ((a == QrMode::Kanji) != (b == QrMode::Kanji)) return QrMode::Byte;
    return std::max(a, b);
}

void QrSegmentText(std::string_view text, QrCountGroup group, std::vector<QrSegment>& segments,
                   std::string_view kanji) {
    segments.clear();
    Segmenter segmenter(group, segments);
    for (std::size_t at = 0; at < text.size();) {
        int length = 1;
        const QrMode mode = QrCharacterClass(text, kanji, at, length);
        if (mode == QrMode::Kanji) {
            // A kanji's bytes in a byte segment would read as two ISO 8859-1 characters: kanji runs
            // are segments of their own, and the text on either side is weighed without them.
            segmenter.Finish();
            if (!segments.empty() && segments.back().mode == QrMode::Kanji &&
                segments.back().start + segments.back().length == static_cast<int>(at))
                segments.back().length += length;
            else
                segments.push_back({mode, length, static_cast<int>(at)});
        } else {
            segmenter.Add(mode, length, static_cast<int>(at));
        }
        at += static_cast<std::size_t>(length);
    }
    segmenter.Finish();
}

int QrChooseVersion(const std::vector<QrSegment>& segments, int model, QrLevel level, bool eci) {
    const int last = model == 1 ? kQrMaxModel1Version : kQrMaxVersion;
    // The count indicators widen at versions 10 and 27: the total is counted with the widths of the
    // versions it is tried against. Model 1 begins its stream with four more bits.
    const int ranges[3][2] = {{1, 9}, {10, 26}, {27, 40}};
    for (const auto& range : ranges) {
        const QrCountGroup group = QrCountGroupOf(range[0]);
        long long bits = model == 1 ? 4 : 0;
        QrForEachEciAndSegment(
            segments, eci, [&](int) { bits += kQrEciBits; },
            [&](const QrSegment& s) { bits += QrSegmentCost(s.mode, s.length, group); });
        const long long bytes = (bits + 7) / 8;
        for (int version = range[0]; version <= std::min(range[1], last); ++version)
            if (QrBlockStructure(model, version, level).DataCodewords() >= bytes) return version;
    }
    return 0;
}

}  // namespace barcodes
