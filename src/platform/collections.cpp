#include "platform/collections.h"

int TStringCollection::Compare(const std::string& a, const std::string& b) const {
  // std::string compares through char_traits<char>, which compares as unsigned char.
  return a.compare(b);
}

bool TStringCollection::Search(const std::string& key, int& index) const {
  int lo = 0;
  int hi = Count() - 1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    int c = Compare(*At(mid), key);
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

bool TStringCollection::Insert(std::unique_ptr<std::string> item) {
  if (!item) return false;
  int index = 0;
  if (Search(*item, index)) return false;
  return AtInsert(index, std::move(item));
}

int TStringCollection::IndexOf(const std::string* item) const {
  if (!item) return -1;
  int index = 0;
  if (Search(*item, index) && At(index) == item) return index;
  return TCollection::IndexOf(item);
}
