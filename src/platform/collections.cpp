/*
 * Keeps strings sorted while putting off the work: items_ holds an ordered run of filed_ strings,
 * then a tail of newcomers that pending_ also indexes by pointer. Insert checks both parts for a
 * duplicate, then appends. Lookups and access by index go through Settle, which merges the tail
 * into the run and empties pending_.
 */
#include "platform/collections.h"

#include <algorithm>

TStringCollection::TStringCollection(int aLimit, int aDelta)
    : TCollection(aLimit, aDelta), pending_(Less{this}) {}

int TStringCollection::Compare(const std::string& a, const std::string& b) const {
  // std::string compares through char_traits<char>, which compares as unsigned char.
  return a.compare(b);
}

bool TStringCollection::SearchFiled(const std::string& key, int& index) const {
  int lo = 0;
  int hi = static_cast<int>(filed_) - 1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    int c = Compare(*items_[static_cast<size_t>(mid)], key);
    if (c < 0) {
      lo = mid + 1;
    } else if (c == 0) {
      index = mid;
      return true;
    } else {
      hi = mid - 1;
    }
  }
  index = lo;
  return false;
}

bool TStringCollection::Search(const std::string& key, int& index) const {
  Settle();
  return SearchFiled(key, index);
}

bool TStringCollection::InStep() const {
  // With 3 filed and 2 inserted since, 5 - 3 equals pending_'s 2; the first test keeps the
  // unsigned subtraction from wrapping after removals.
  return filed_ <= items_.size() && items_.size() - filed_ == pending_.size();
}

void TStringCollection::Settle() const {
  if (filed_ == items_.size() && pending_.empty()) return;
  auto less = [this](const std::unique_ptr<std::string>& a, const std::unique_ptr<std::string>& b) {
    return Compare(*a, *b) < 0;
  };
  if (InStep()) {
    auto middle = items_.begin() + static_cast<std::ptrdiff_t>(filed_);
    std::sort(middle, items_.end(), less);
    std::inplace_merge(items_.begin(), middle, items_.end(), less);
  } else {
    // Items were placed or taken out by index: file them all again.
    std::stable_sort(items_.begin(), items_.end(), less);
  }
  filed_ = items_.size();
  pending_.clear();
}

bool TStringCollection::Insert(std::unique_ptr<std::string> item) {
  if (!item) return false;
  if (!InStep()) Settle();
  int index = 0;
  if (SearchFiled(*item, index) || pending_.count(item.get())) return false;
  // The pointer enters pending_ only once Place has succeeded, because a refused item is destroyed
  // with its unique_ptr and would dangle there.
  const std::string* added = item.get();
  if (!Place(Count(), std::move(item))) return false;
  pending_.insert(added);
  return true;
}

int TStringCollection::IndexOf(const std::string* item) const {
  if (!item) return -1;
  int index = 0;
  // Equal text may belong to another object, so identity decides.
  if (Search(*item, index) && At(index) == item) return index;
  return TCollection::IndexOf(item);
}
