#pragma once
// The working memory that outlives one measuring or drawing call: the buffers an encoder fills on every
// call keep their room here rather than being made again (fresh memory costs more than a small symbol
// on these machines). Its owner is the caller's handle: made with the handle, deleted with it, and lent
// to the context of every call on it (a context made on its own, as tests make them, owns one for its
// life). No contents carry over: each encoder resets what it reads. Calls on one owner are made one at
// a time.
//
// Each family's part is a type of its own, declared here and defined beside its encoder, made by the
// first call that needs it, so a handle holds only what its symbology uses. A new family's buffers go
// the same way: declare its part here, add a member, and reach it through context.scratch.

#include <memory>
#include <string>

namespace barcodes {

class ReedSolomonWork;
struct AztecScratch;
struct QrWork;
struct StackedWork;
struct PostalBars;
struct Pdf417Work;
struct DataMatrixWork;
struct DataBarWork;
struct CompositeWork;

// A part made on its first use and kept until its owner goes.
template <class Part>
class ScratchPart {
public:
    // Only where Part is a complete type: its encoder's file.
    Part& Get() {
        if (part_ == nullptr) part_ = Owned(new Part(), [](Part* part) { delete part; });
        return *part_;
    }

private:
    using Owned = std::unique_ptr<Part, void (*)(Part*)>;
    Owned part_{nullptr, nullptr};
};

struct EncoderScratch {
    std::u16string workText;   // the linear encoders' copy of the data
    std::u16string fullAscii;  // Code 39 and Code 93 Full ASCII: the expansion of the work text
    ScratchPart<PostalBars> postal;
    ScratchPart<StackedWork> stacked;       // Code 49 and Code 16K
    ScratchPart<ReedSolomonWork> maxiCode;  // MaxiCode's check-codeword generators
    ScratchPart<AztecScratch> aztec;
    ScratchPart<QrWork> qr;
    ScratchPart<Pdf417Work> pdf417;  // PDF417, MicroPDF417 and TLC39: the options and the last symbol
    ScratchPart<DataMatrixWork> dataMatrix;
    ScratchPart<DataBarWork> dataBar;
    ScratchPart<CompositeWork> composite;  // the composite components and their linear symbols
};

}  // namespace barcodes
