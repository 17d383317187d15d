#pragma once
// Collections of owned heap items with a capacity that grows in steps, and the sorted string
// collection. A collection never holds more than MaxCollectionSize items; an insertion beyond
// that (or beyond a capacity that may not grow) is refused and recorded, never fatal.
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

constexpr int MaxCollectionSize = 16380;

// Error codes kept in Status after a refused operation.
constexpr int coIndexError = -1;  // index out of range
constexpr int coOverflow = -2;    // no room to insert

template <class T>
class TCollectionOf {
 public:
  // aMaxSize: the most items it ever holds; MaxCollectionSize but for lists that must hold
  // every name of a directory.
  explicit TCollectionOf(int aLimit = 10, int aDelta = 5, int aMaxSize = MaxCollectionSize)
      : Delta(aDelta < 0 ? 0 : aDelta), maxSize_(aMaxSize) {
    SetLimit(aLimit);
  }
  virtual ~TCollectionOf() = default;
  TCollectionOf(const TCollectionOf&) = delete;
  TCollectionOf& operator=(const TCollectionOf&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  int Limit() const { return limit_; }

  // The item at index, or nullptr (and Status = coIndexError) for a bad index.
  T* At(int index) const {
    if (index < 0 || index >= Count()) {
      Status = coIndexError;
      return nullptr;
    }
    Settle();
    return items_[static_cast<size_t>(index)].get();
  }

  // Places item before index (index == Count() appends). False when refused.
  bool AtInsert(int index, std::unique_ptr<T> item) {
    Settle();
    return Place(index, std::move(item));
  }
  bool AtInsert(int index, T value) {
    return AtInsert(index, std::make_unique<T>(std::move(value)));
  }

  // Adds an item where the collection keeps it: at the end here; sorted collections choose.
  virtual bool Insert(std::unique_ptr<T> item) { return AtInsert(Count(), std::move(item)); }
  bool Insert(T value) { return Insert(std::make_unique<T>(std::move(value))); }

  // Takes the item out and hands it to the caller.
  std::unique_ptr<T> AtDelete(int index) {
    if (index < 0 || index >= Count()) {
      Status = coIndexError;
      return nullptr;
    }
    Settle();
    auto item = std::move(items_[static_cast<size_t>(index)]);
    items_.erase(items_.begin() + index);
    return item;
  }
  // Takes the item out and disposes of it.
  void AtFree(int index) { AtDelete(index); }
  void FreeAll() {
    Settle();
    items_.clear();
  }

  // Index of this very item (by identity), or -1.
  virtual int IndexOf(const T* item) const {
    Settle();
    for (int i = 0; i < Count(); ++i)
      if (items_[static_cast<size_t>(i)].get() == item) return i;
    return -1;
  }

  // Sets the capacity: never below Count(), never above the collection's most.
  void SetLimit(int aLimit) {
    if (aLimit < Count()) aLimit = Count();
    if (aLimit > maxSize_) aLimit = maxSize_;
    if (aLimit < 0) aLimit = 0;
    limit_ = aLimit;
    items_.reserve(static_cast<size_t>(limit_));
  }

  int Delta;
  // 0, or the code of the last refused operation; the caller may clear it.
  mutable int Status = 0;

 protected:
  // Places item without settling first.
  bool Place(int index, std::unique_ptr<T> item) {
    if (index < 0 || index > Count()) {
      Status = coIndexError;
      return false;
    }
    if (Count() == limit_) {
      if (Delta == 0 || limit_ >= maxSize_) {
        Status = coOverflow;
        return false;
      }
      SetLimit(limit_ + Delta);
    }
    items_.insert(items_.begin() + index, std::move(item));
    return true;
  }
  // Called before the items are read or changed by index; a collection that files items
  // lazily puts them in their places here.
  virtual void Settle() const {}

  mutable std::vector<std::unique_ptr<T>> items_;

 private:
  int maxSize_;
  int limit_ = 0;
};

// The collection of heap strings (CP437 bytes) that list boxes show.
class TCollection : public TCollectionOf<std::string> {
 public:
  using TCollectionOf<std::string>::TCollectionOf;
};

// Strings kept in ascending byte order, a prefix before the longer string; no duplicates.
// New strings are appended and filed in order when the collection is next read, so that
// building a large list costs n log n rather than n squared moves.
class TStringCollection : public TCollection {
 public:
  TStringCollection(int aLimit = 10, int aDelta = 5);
  using TCollection::Insert;

  // <0, 0, >0 as a sorts before, equal to, after b (bytes compared unsigned).
  virtual int Compare(const std::string& a, const std::string& b) const;
  // True when key is present; index is where it is or where it would go.
  bool Search(const std::string& key, int& index) const;
  // Inserts in order; a string already present is not inserted again (returns false).
  bool Insert(std::unique_ptr<std::string> item) override;
  int IndexOf(const std::string* item) const override;

 protected:
  void Settle() const override;

 private:
  struct Less {
    const TStringCollection* Owner;
    bool operator()(const std::string* a, const std::string* b) const {
      return Owner->Compare(*a, *b) < 0;
    }
  };
  bool SearchFiled(const std::string& key, int& index) const;
  // True when only Insert has added items since they were last filed.
  bool InStep() const;
  mutable size_t filed_ = 0;                            // items_[0, filed_) are in order
  mutable std::set<const std::string*, Less> pending_;  // the items after them
};
