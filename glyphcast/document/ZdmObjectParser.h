#pragma once

// Turns the text of one label document into its labels, all or nothing.

#include "glyphcast/document/XmlTypes.h"
#include "glyphcast/document/ZdmDocument.h"
#include "glyphcast/document/ZdmLabel.h"
#include "glyphcast/document/ZdmPrinter.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glyphcast {

class XmlDocumentContainer;

class ZdmObjectParser {
public:
    using Labels = std::vector<std::unique_ptr<ZdmLabel>>;

    ZdmObjectParser();
    virtual ~ZdmObjectParser();
    ZdmObjectParser(const ZdmObjectParser&) = delete;
    ZdmObjectParser& operator=(const ZdmObjectParser&) = delete;

    // Parses a copy of `text`. On success the labels, document, printer and default label describe it;
    // on any fault the result is false and the parser holds no label and only default values. Each call
    // starts afresh.
    virtual bool Parse(std::string_view text);
    // The same, taking the text over instead of copying it.
    bool ParseTaking(std::vector<char>&& text);

    // The labels in document order, each already holding the default label's values it did not set.
    const Labels& GetLabels() const { return labels_; }
    // Hands the labels over to the caller; the parser keeps none.
    Labels TakeLabels() { return std::move(labels_); }
    const ZdmDocument& GetDocument() const { return *document_; }
    const ZdmPrinter& GetPrinter() const { return *printer_; }
    const ZdmLabel& GetDefaultLabel() const { return *defaultLabel_; }

    // Why the last parse refused the document: the line (from 1) and element (e.g. "<rectangle>",
    // empty for an XML syntax error) where it was refused, and the reason.
    struct Refusal {
        std::size_t line = 1;
        std::string element;
        std::string reason;
        // What the program says after "FILE:LINE: ": "<element>: reason", or the reason alone.
        std::string Said() const { return element.empty() ? reason : element + ": " + reason; }
    };
    const Refusal& GetRefusal() const { return refusal_; }

protected:
    virtual bool ParseBody();
    bool ParseSections();
    bool ParseDefaults(const XmlNode& defaults);
    bool ParseLabels();

private:
    void Reset();
    bool ParseContainer();
    void KeepRefusal();

    Labels labels_;
    std::shared_ptr<XmlDocumentContainer> container_;
    std::unique_ptr<ZdmDocument> document_;
    std::unique_ptr<ZdmPrinter> printer_;
    std::unique_ptr<ZdmLabel> defaultLabel_;
    Refusal refusal_;
};

}  // namespace glyphcast
