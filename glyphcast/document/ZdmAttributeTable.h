#pragma once

// The attribute table of one element during its attribute pass: attribute name -> decider bound to the
// element's field. Deciders live only as long as the pass, in storage inside the table (on the heap
// beyond its room for 16), so that an element holds nothing but its values once parsed.

#include "glyphcast/document/XmlTypes.h"
#include "glyphcast/document/ZdmValue.h"

#include <array>
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace glyphcast {

class ZdmAttributeTable {
public:
    ZdmAttributeTable() = default;
    ~ZdmAttributeTable();
    ZdmAttributeTable(const ZdmAttributeTable&) = delete;
    ZdmAttributeTable& operator=(const ZdmAttributeTable&) = delete;

    // Registers the decider of attribute `name` (a literal: the table keeps the view). Equal bounds mean
    // that no bound applies.
    template <class Policy, class T>
    void Add(std::string_view name, T* target, T low, T high, bool required) {
        using Decider = FunctionDecider<Policy, T>;
        static_assert(sizeof(Decider) <= kSlotSize && alignof(Decider) <= alignof(std::max_align_t));
        if (count_ == kCapacity) {
            // Beyond the room inside the table, a decider lives on the heap: none is ever dropped.
            more_.push_back(std::make_unique<Decider>(target, std::move(low), std::move(high), required));
            moreEntries_.push_back({name, more_.back().get()});
            return;
        }
        void* slot = slots_[count_].bytes;
        entries_[count_] = {name, ::new (slot) Decider(target, std::move(low), std::move(high), required)};
        ++count_;
    }
    template <class Policy, class T>
    void Add(std::string_view name, T* target, bool required) {
        Add<Policy, T>(name, target, T{}, T{}, required);
    }

    // The attribute pass over `node`: every attribute must have a decider that is still unset and that
    // accepts its text; then no required decider may be left unset.
    bool ParseAttributes(const XmlNode& node);

private:
    static constexpr std::size_t kCapacity = 16;
    static constexpr std::size_t kSlotSize = 96;

    struct Entry {
        std::string_view name;
        ZdmValue* decider;
    };
    struct alignas(std::max_align_t) Slot {
        std::byte bytes[kSlotSize];
    };

    ZdmValue* Find(std::string_view name) const;

    // The first required decider still unset, or null.
    const Entry* FirstMissing() const;

    // The first entry, in the order added, for which the predicate holds, or null.
    template <typename Predicate>
    const Entry* FirstWhere(Predicate holds) const {
        for (std::size_t i = 0; i < count_; ++i)
            if (holds(entries_[i])) return &entries_[i];
        for (const Entry& entry : moreEntries_)
            if (holds(entry)) return &entry;
        return nullptr;
    }

    std::array<Entry, kCapacity> entries_{};
    std::array<Slot, kCapacity> slots_;
    std::size_t count_ = 0;
    std::vector<std::unique_ptr<ZdmValue>> more_;
    std::vector<Entry> moreEntries_;
};

}  // namespace glyphcast
