#pragma once
// The model's foundations: the base record, the growable arrays (which may own or borrow
// their buffer), the array of owned pointers and the NUL-terminated byte string.

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "SwfException.h"
#include "SwfMemoryPool.h"

namespace libswf {

class SwfIoContext;

// Nesting of sprites, function bodies, With and Try blocks is limited to this depth, far
// beyond what real movies use, so that hostile input cannot exhaust the stack.
constexpr int kMaxNestingDepth = 64;

class SwfObject {};

// Base of every record, tag, action, push value and record list.
class SwfStruct : public SwfObject {
public:
    virtual ~SwfStruct() = default;
    // Run before the object's size is computed and before it is written.
    virtual void Prepare(SwfIoContext&) {}

    uint32_t GetCachedSize() const { return cachedSize; }
    void SetCachedSize(uint32_t size) { cachedSize = size; }

    // Records, tags, actions and values live in the model's small-object pool.
    static void* operator new(size_t n) { return PoolAllocate(n); }
    static void operator delete(void* p, size_t n) noexcept { PoolFree(p, n); }

    uint32_t cachedSize = 0;
};

// The object as a T when it is one, else null. A dispatch by tag, action or value code
// expects exactly the class of the code, which one comparison of the dynamic type confirms;
// a class derived from T is still found, the slower way.
template <class T, class B>
T* SwfCast(B* object)
{
    static_assert(std::is_polymorphic_v<B>);
    if (!object)
        return nullptr;
    if (typeid(*object) == typeid(std::remove_cv_t<T>))
        return static_cast<T*>(object);
    return dynamic_cast<T*>(object);
}

enum SwfAssignMode { kBorrow = 0, kAdopt = 1, kCopy = 2 };

// Growable array. A borrowing array never frees the caller's buffer; an adopted buffer is
// freed with delete[], one the array allocated itself goes back to the pool.
template <class T>
class SwfVector : public SwfObject {
    static_assert(std::is_trivially_copyable_v<T>, "SwfVector holds plain values");

public:
    SwfVector() = default;
    SwfVector(const T* data, uint32_t n, int mode) { Assign(data, n, mode); }
    SwfVector(const SwfVector& other) { Assign(other.items_, other.count_, kCopy); }
    SwfVector(SwfVector&& other) noexcept { TakeFrom(other); }
    SwfVector& operator=(const SwfVector& other)
    {
        if (this != &other)
            Assign(other.items_, other.count_, kCopy);
        return *this;
    }
    SwfVector& operator=(SwfVector&& other) noexcept
    {
        if (this != &other) {
            Clear();
            TakeFrom(other);
        }
        return *this;
    }
    virtual ~SwfVector() { FreeBuffer(); }

    void Assign(const T* data, uint32_t n, int mode)
    {
        if (mode == kCopy) {
            // Copy first: the source may lie inside this array's own buffer.
            T* fresh = n ? Allocate(n) : nullptr;
            if (n)
                std::memcpy(fresh, data, sizeof(T) * n);
            Clear();
            items_ = fresh;
            count_ = capacity_ = n;
            storage_ = fresh ? kPooled : kNotOwned;
            return;
        }
        Clear();
        if (mode == kBorrow || mode == kAdopt) {
            items_ = const_cast<T*>(data);
            count_ = capacity_ = n;
            storage_ = mode == kAdopt ? kAdopted : kNotOwned;
        }
    }

    void Grow(uint32_t n)
    {
        if (n > std::numeric_limits<uint32_t>::max() - capacity_)
            throw std::bad_alloc();
        uint32_t newCapacity = capacity_ + n;
        T* fresh = Allocate(newCapacity);
        if (count_)
            std::memcpy(fresh, items_, sizeof(T) * count_);
        FreeBuffer();
        items_ = fresh;
        capacity_ = newCapacity;
        storage_ = kPooled;
    }

    void Reserve(uint32_t n)
    {
        if (capacity_ < n)
            Grow(n - capacity_);
    }

    void PushBack(const T& x)
    {
        if (count_ == capacity_) {
            T copy = x; // x may live in the buffer that growing frees
            Grow(GrowthFor(1));
            items_[count_++] = copy;
            return;
        }
        items_[count_++] = x;
    }

    void Append(const T* data, uint32_t n)
    {
        if (n == 0)
            return;
        if (n > std::numeric_limits<uint32_t>::max() - count_)
            throw std::bad_alloc();
        SwfVector keep; // the source may lie inside the buffer that growing frees
        if (capacity_ < count_ + n) {
            if (items_ && data >= items_ && data < items_ + capacity_) {
                keep.Assign(data, n, kCopy);
                data = keep.items_;
            }
            Grow(GrowthFor(n));
        }
        std::memcpy(items_ + count_, data, sizeof(T) * n);
        count_ += n;
    }

    T* At(uint32_t i)
    {
        if (i >= count_)
            throw std::out_of_range("SwfVector index out of range");
        return items_ + i;
    }
    const T* At(uint32_t i) const
    {
        if (i >= count_)
            throw std::out_of_range("SwfVector index out of range");
        return items_ + i;
    }
    T& operator[](uint32_t i) { return *At(i); }
    const T& operator[](uint32_t i) const { return *At(i); }

    virtual void Clear()
    {
        if (!items_)
            return;
        FreeBuffer();
        items_ = nullptr;
        count_ = capacity_ = 0;
        storage_ = kNotOwned;
    }

    // Sets the number of elements in use after the caller filled reserved space.
    void SetCount(uint32_t n)
    {
        if (n > capacity_)
            throw std::out_of_range("SwfVector count above capacity");
        count_ = n;
    }

    uint32_t GetCount() const { return count_; }
    uint32_t GetCapacity() const { return capacity_; }
    bool Owns() const { return storage_ != kNotOwned; }
    bool IsEmpty() const { return count_ == 0; }
    T* GetItems() { return items_; }
    const T* GetItems() const { return items_; }
    T* begin() { return items_; }
    T* end() { return items_ + count_; }
    const T* begin() const { return items_; }
    const T* end() const { return items_ + count_; }

protected:
    void Swap(SwfVector& other) noexcept
    {
        std::swap(items_, other.items_);
        std::swap(count_, other.count_);
        std::swap(capacity_, other.capacity_);
        std::swap(storage_, other.storage_);
    }

    // Moves the other array's buffer into this empty one; an embedded buffer cannot move
    // and is copied.
    void TakeFrom(SwfVector& other) noexcept
    {
        if (other.storage_ == kEmbedded)
            Assign(other.items_, other.count_, kCopy);
        else
            Swap(other);
    }

    // Where the buffer comes from, and so how it is freed. An embedded buffer lies inside
    // the object of a derived class (a short string) and is never freed.
    enum Storage : uint8_t { kNotOwned = 0, kAdopted = 1, kPooled = 2, kEmbedded = 3 };

    static T* Allocate(uint32_t n)
    {
        if (n > std::numeric_limits<size_t>::max() / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T*>(PoolAllocate(sizeof(T) * size_t(n)));
    }

    void FreeBuffer()
    {
        if (storage_ == kPooled)
            PoolFree(items_, sizeof(T) * size_t(capacity_));
        else if (storage_ == kAdopted)
            delete[] items_;
    }

    // A full array triples plus what it must take (0, 1, 4, 13, 40, ...).
    uint32_t GrowthFor(uint32_t n) const
    {
        uint64_t grow = uint64_t(capacity_) * 2 + n;
        uint64_t room = std::numeric_limits<uint32_t>::max() - capacity_;
        if (grow > room)
            grow = room;
        if (grow < n)
            throw std::bad_alloc();
        return uint32_t(grow);
    }

    T* items_ = nullptr;
    uint32_t count_ = 0;
    uint32_t capacity_ = 0;
    Storage storage_ = kNotOwned;
};

// Array of pointers; an owning array deletes its elements.
template <class P>
class SwfPtrVector : public SwfVector<P> {
    static_assert(std::is_pointer_v<P>, "SwfPtrVector holds pointers");
    using Base = SwfVector<P>;

public:
    using Element = std::remove_pointer_t<P>;

    SwfPtrVector() = default;
    SwfPtrVector(const SwfPtrVector&) = delete;
    SwfPtrVector& operator=(const SwfPtrVector&) = delete;
    SwfPtrVector(SwfPtrVector&& other) noexcept : Base() { this->Swap(other); }
    SwfPtrVector& operator=(SwfPtrVector&& other) noexcept
    {
        if (this != &other) {
            Clear();
            this->Swap(other);
        }
        return *this;
    }
    ~SwfPtrVector() override { DeleteElements(); }

    void Clear() override
    {
        if (!this->items_)
            return;
        DeleteElements();
        Base::Clear();
    }

    // Appends an element that the array then owns; on failure the element is deleted.
    void PushOwned(P element)
    {
        try {
            Base::PushBack(element);
        } catch (...) {
            delete element;
            throw;
        }
    }

    P Get(uint32_t i) const { return *Base::At(i); }

private:
    void DeleteElements()
    {
        if (!this->items_ || !this->Owns())
            return;
        // The elements lie apart in memory; each is fetched a few deletions ahead.
        constexpr uint32_t kAhead = 4;
        for (uint32_t i = 0; i < this->count_; ++i) {
            if (i + kAhead < this->count_)
                __builtin_prefetch(this->items_[i + kAhead], 1);
            delete this->items_[i];
            this->items_[i] = nullptr;
        }
    }
};

// NUL-terminated byte string; count is always the length plus one.
class SwfString : public SwfStruct, public SwfVector<char> {
public:
    SwfString();
    SwfString(const char* text);
    SwfString(const char* data, uint32_t length);
    SwfString(const SwfString& other);
    SwfString& operator=(const SwfString& other);
    SwfString(SwfString&& other) noexcept;
    SwfString& operator=(SwfString&& other) noexcept;

    void Assign(const char* text);
    void Assign(const char* data, uint32_t length);
    uint32_t GetLength() const { return count_ ? count_ - 1 : 0; }
    const char* GetText() const { return items_ ? items_ : ""; }
    std::string_view View() const { return {GetText(), GetLength()}; }
    bool IsEmpty() const { return GetLength() == 0; }

    uint32_t Size(bool withNul);
    void Write(SwfIoContext& ctx, bool withNul) const;
    void Read(SwfIoContext& ctx);
    void ReadFixed(SwfIoContext& ctx, uint32_t n);

    bool operator==(const SwfString& other) const { return View() == other.View(); }

private:
    // Strings of up to this many bytes with their NUL are held inside the object (the size
    // fills the object to 64 bytes), so that most names and values need no allocation.
    static constexpr uint32_t kEmbeddedSize = 23;

    void SetEmbedded(uint32_t count)
    {
        items_ = embedded_;
        count_ = count;
        capacity_ = kEmbeddedSize;
        storage_ = kEmbedded;
    }
    void SetEmpty()
    {
        embedded_[0] = '\0';
        SetEmbedded(1);
    }
    // Takes over the other string's content and leaves it empty.
    void TakeFrom(SwfString& other) noexcept;

    char embedded_[kEmbeddedSize];
};

// Owned list of strings (the constant pool, the parameter names of a function).
class SwfStringList : public SwfStruct, public SwfPtrVector<SwfString*> {
public:
    void Read(SwfIoContext& ctx, uint32_t n);
    uint32_t Size();
    void Write(SwfIoContext& ctx) const;
};

// Size arithmetic that refuses to wrap: a sum that does not fit 32 bits cannot be written.
inline uint32_t CheckedSize(uint64_t size, const char* what)
{
    if (size > std::numeric_limits<uint32_t>::max())
        ThrowWriteError(std::string(what) + " is larger than 4 GiB");
    return uint32_t(size);
}

} // namespace libswf
