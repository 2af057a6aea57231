#pragma once

#include "engine/Delegate.h"

#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

template <typename Callback> class HandlerList;

// A list of callbacks (one event's handlers) that any thread may subscribe to and unsubscribe from.
//
// The list is an immutable snapshot (a vector of delegates). Subscribe and Unsubscribe build a
// new snapshot from the current one and install it with a compare-and-swap on the list's slot,
// retrying from the freshly read list when another thread got there first, so they are safe from
// any thread and no change is lost. Raise reads the slot once and runs every handler of that
// snapshot in subscription order; the snapshot stays alive until the raise ends, so handlers may
// subscribe or unsubscribe (themselves or others) freely: the change takes effect from the next
// raise. An empty list is a null slot.
//
// Reclamation is lock-free with a split reference count. The slot is one 64-bit word holding the
// snapshot's address (low 48 bits) and the number of readers that took it from the slot and
// still hold it (high 16 bits). A reader takes a snapshot by incrementing that count with a CAS
// and gives it back by decrementing it, if the slot still holds the snapshot, or else through the
// snapshot's own count. A writer that replaces a snapshot moves the slot's count into the
// snapshot's own count; whoever brings that to zero deletes it. A raise costs two atomic
// read-modify-writes and never waits on another thread: no lock is held anywhere; a CAS is only
// retried when another thread touched the same slot at that very moment.
template <typename... Args> class HandlerList<Delegate<void(Args...)>> {
    struct Node;

public:
    using Callback = Delegate<void(Args...)>;

    // A held snapshot: the handlers as they were when it was taken, alive while this lives.
    class Snapshot {
    public:
        Snapshot() = default;
        Snapshot(Snapshot&& other) noexcept : _list(other._list), _node(other._node) {
            other._node = nullptr;
        }
        Snapshot& operator=(Snapshot&&) = delete;
        Snapshot(const Snapshot&) = delete;
        ~Snapshot() {
            if (_node != nullptr) {
                _list->Release(_node);
            }
        }

        explicit operator bool() const noexcept { return _node != nullptr; }
        // Identity of the snapshot (null when the list was empty).
        const void* Id() const noexcept { return _node; }
        std::size_t size() const noexcept { return _node ? _node->handlers.size() : 0; }
        const Callback* begin() const noexcept { return _node ? _node->handlers.data() : nullptr; }
        const Callback* end() const noexcept {
            return _node ? _node->handlers.data() + _node->handlers.size() : nullptr;
        }
        const Callback& operator[](std::size_t i) const noexcept { return _node->handlers[i]; }

    private:
        friend class HandlerList;
        Snapshot(const HandlerList* list, Node* node) noexcept : _list(list), _node(node) {}
        const HandlerList* _list = nullptr;
        Node* _node = nullptr;
    };

    constexpr HandlerList() noexcept = default;
    // The slot is a plain word and the last snapshot is freed here, so a list that outlives its
    // users costs nothing at exit.
    ~HandlerList() { Clear(); }
    HandlerList(const HandlerList&) = delete;
    HandlerList& operator=(const HandlerList&) = delete;

    // Appends a handler. Subscribing the same pair twice makes it run twice.
    void Subscribe(const Callback& handler) {
        if (!handler) {
            return;
        }
        for (;;) {
            Snapshot current = Handlers();
            auto* next = new Node;
            next->handlers.reserve(current.size() + 1);
            next->handlers.assign(current.begin(), current.end());
            next->handlers.push_back(handler);
            if (Install(current._node, next)) {
                return;
            }
            delete next; // never published
        }
    }
    template <typename T, typename M> void Subscribe(T* receiver, M method) {
        Subscribe(Callback(receiver, method));
    }

    // Removes the last occurrence of an equal handler; does nothing when there is none.
    void Unsubscribe(const Callback& handler) {
        for (;;) {
            Snapshot current = Handlers();
            std::size_t index = current.size();
            while (index > 0 && !(current[index - 1] == handler)) {
                --index;
            }
            if (index == 0) {
                return;
            }
            Node* next = nullptr;
            if (current.size() > 1) {
                next = new Node;
                next->handlers.reserve(current.size() - 1);
                next->handlers.assign(current.begin(), current.begin() + (index - 1));
                next->handlers.insert(next->handlers.end(), current.begin() + index, current.end());
            }
            if (Install(current._node, next)) {
                return;
            }
            delete next;
        }
    }
    template <typename T, typename M> void Unsubscribe(T* receiver, M method) {
        Unsubscribe(Callback(receiver, method));
    }

    // Runs every handler of the current snapshot, in subscription order, on the calling thread.
    void Raise(Args... args) const {
        const Snapshot snapshot = Handlers();
        for (const Callback& handler : snapshot) {
            handler(args...);
        }
    }

    // The current handlers, held for as long as the returned snapshot lives.
    Snapshot Handlers() const { return Snapshot(this, Acquire()); }

    bool HasHandlers() const { return Unpack(_slot.load(std::memory_order_acquire)) != nullptr; }
    std::size_t Count() const { return Handlers().size(); }
    // How many times this handler is in the list.
    std::size_t CountOf(const Callback& handler) const {
        std::size_t n = 0;
        for (const Callback& h : Handlers()) {
            n += (h == handler) ? 1 : 0;
        }
        return n;
    }
    template <typename T, typename M> std::size_t CountOf(T* receiver, M method) const {
        return CountOf(Callback(receiver, method));
    }

    // Empties the list.
    void Clear() { Retire(_slot.exchange(0, std::memory_order_acq_rel)); }

private:
    struct Node {
        // References given back after the node left the slot, minus those the slot handed over.
        std::atomic<long> released{0};
        std::vector<Callback> handlers;
    };

    static_assert(sizeof(void*) == 8, "the slot packs a 48-bit address with a 16-bit count");
    static constexpr int kCountShift = 48;
    static constexpr std::uint64_t kAddressMask = (std::uint64_t{1} << kCountShift) - 1;
    static constexpr std::uint64_t kOneReader = std::uint64_t{1} << kCountShift;

    static Node* Unpack(std::uint64_t word) noexcept {
        return reinterpret_cast<Node*>(static_cast<std::uintptr_t>(word & kAddressMask));
    }
    static std::uint64_t Pack(Node* node) noexcept {
        const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(node));
        assert((address & ~kAddressMask) == 0 && "user-space addresses fit in 48 bits");
        return address;
    }

    // Takes the current snapshot (null when empty), counted on the slot.
    Node* Acquire() const noexcept {
        std::uint64_t word = _slot.load(std::memory_order_acquire);
        for (;;) {
            if (Unpack(word) == nullptr) {
                return nullptr;
            }
            assert((word >> kCountShift) < 0xffff && "too many holders of one snapshot");
            if (_slot.compare_exchange_weak(word, word + kOneReader, std::memory_order_acq_rel,
                                            std::memory_order_acquire)) {
                return Unpack(word);
            }
        }
    }

    // Gives back a snapshot taken with Acquire. While the slot still holds it, the reader's count
    // there includes this reference; once replaced, the count moved into the node.
    void Release(Node* node) const noexcept {
        std::uint64_t word = _slot.load(std::memory_order_acquire);
        while (Unpack(word) == node) {
            if (_slot.compare_exchange_weak(word, word - kOneReader, std::memory_order_acq_rel,
                                            std::memory_order_acquire)) {
                return;
            }
        }
        if (node->released.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete node;
        }
    }

    // Replaces `expected` with `next` if the slot still holds `expected`.
    bool Install(Node* expected, Node* next) noexcept {
        std::uint64_t word = _slot.load(std::memory_order_acquire);
        const std::uint64_t desired = next ? Pack(next) : 0;
        for (;;) {
            if (Unpack(word) != expected) {
                return false;
            }
            if (_slot.compare_exchange_weak(word, desired, std::memory_order_acq_rel,
                                            std::memory_order_acquire)) {
                Retire(word);
                return true;
            }
        }
    }

    // A snapshot left the slot with `word`'s reader count: hand the count to the node.
    static void Retire(std::uint64_t word) noexcept {
        Node* node = Unpack(word);
        if (node == nullptr) {
            return;
        }
        const long holders = static_cast<long>(word >> kCountShift);
        if (node->released.fetch_add(holders, std::memory_order_acq_rel) + holders == 0) {
            delete node;
        }
    }

    mutable std::atomic<std::uint64_t> _slot{0};
};

} // namespace engine
