// JsonWriter over RapidJSON's writer, which puts values straight into text
// with no object in between: a batch answers a reading a line in a few
// microseconds, most of them the worksheet's commands.

#include <rapidjson/writer.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string>
#include <memory>

#include "common/utf8.h"
#include "json/json.h"

namespace qelvora::json_internal {

// The allocator RapidJSON's writer is given for its stack of open objects
// and arrays, so that the stack below is the one it uses.
struct LevelAllocator {};

// The text as it is written, in a buffer that grows by doubling and is
// kept from one value to the next; the writer's own fast paths fill the room
// Push makes in place. UTF-8 as char8_t, which aliases nothing else, so that
// the compiler keeps the buffer's end in a register while a text goes in.
class TextOutput {
 public:
  using Ch = char8_t;
  TextOutput() : bytes_(std::make_unique<char8_t[]>(kFirstSize)), top_(bytes_.get()), end_(top_ + kFirstSize) {}
  void Put(char8_t c) {
    if (top_ == end_) Grow(1);
    *top_++ = c;
  }
  void Flush() {}
  // Room for count characters at the end; Pop gives back what was not used.
  char8_t* Push(std::size_t count) {
    if (static_cast<std::size_t>(end_ - top_) < count) Grow(count);
    char8_t* room = top_;
    top_ += count;
    return room;
  }
  void Pop(std::size_t count) { top_ -= count; }
  std::string_view Text() const {
    return {reinterpret_cast<const char*>(bytes_.get()), static_cast<std::size_t>(top_ - bytes_.get())};
  }
  void Clear() { top_ = bytes_.get(); }

 private:
  static constexpr std::size_t kFirstSize = 4096;
  void Grow(std::size_t count) {
    const std::size_t used = static_cast<std::size_t>(top_ - bytes_.get());
    const std::size_t size = std::max(2 * static_cast<std::size_t>(end_ - bytes_.get()), used + count);
    auto grown = std::make_unique_for_overwrite<char8_t[]>(size);
    std::memcpy(grown.get(), bytes_.get(), used);
    bytes_ = std::move(grown);
    top_ = bytes_.get() + used;
    end_ = bytes_.get() + size;
  }

  std::unique_ptr<char8_t[]> bytes_;
  char8_t* top_;
  char8_t* end_;
};

inline void PutReserve(TextOutput&, std::size_t) {}
inline void PutUnsafe(TextOutput& out, char8_t c) { out.Put(c); }

}  // namespace qelvora::json_internal

namespace rapidjson::internal {

// RapidJSON's own stack starts with no memory and finds out it needs some by
// adding to a null pointer, which is undefined; this one holds its memory
// from the start.
template <>
class Stack<qelvora::json_internal::LevelAllocator> {
 public:
  Stack(qelvora::json_internal::LevelAllocator*, std::size_t capacity)
      : bytes_(std::make_unique<unsigned char[]>(capacity)), top_(bytes_.get()), end_(top_ + capacity) {}

  template <class T>
  T* Push(std::size_t count = 1) {
    if (static_cast<std::size_t>(end_ - top_) < sizeof(T) * count) Grow(sizeof(T) * count);
    T* pushed = reinterpret_cast<T*>(top_);
    top_ += sizeof(T) * count;
    return pushed;
  }
  template <class T>
  T* Pop(std::size_t count) {
    top_ -= sizeof(T) * count;
    return reinterpret_cast<T*>(top_);
  }
  template <class T>
  T* Top() {
    return reinterpret_cast<T*>(top_ - sizeof(T));
  }
  bool Empty() const { return top_ == bytes_.get(); }
  std::size_t GetSize() const { return static_cast<std::size_t>(top_ - bytes_.get()); }
  void Clear() { top_ = bytes_.get(); }

 private:
  // Levels are two words each, so each begins at a multiple of the
  // alignment operator new gives.
  void Grow(std::size_t count) {
    const std::size_t used = GetSize();
    const std::size_t size = 2 * static_cast<std::size_t>(end_ - bytes_.get()) + count;
    auto grown = std::make_unique<unsigned char[]>(size);
    std::memcpy(grown.get(), bytes_.get(), used);
    bytes_ = std::move(grown);
    top_ = bytes_.get() + used;
    end_ = bytes_.get() + size;
  }

  std::unique_ptr<unsigned char[]> bytes_;
  unsigned char* top_;
  unsigned char* end_;
};

}  // namespace rapidjson::internal

namespace qelvora {
namespace {

using json_internal::LevelAllocator;
using json_internal::TextOutput;

class Writer : public rapidjson::Writer<TextOutput, rapidjson::UTF8<>, rapidjson::UTF8<char8_t>, LevelAllocator> {
 public:
  using Base = rapidjson::Writer<TextOutput, rapidjson::UTF8<>, rapidjson::UTF8<char8_t>, LevelAllocator>;
  explicit Writer(TextOutput& out) : Base(out) {}

  // A key, which needs no escape, copied whole.
  void PlainKey(std::string_view key) {
    Prefix(rapidjson::kStringType);
    Quoted(key);
    EndValue(true);
  }

  // A text of the worksheet straight into UTF-8, which is most of a reading;
  // one with a quote, a backslash, a control character or a surrogate goes
  // through RapidJSON's escaping.
  void Text(std::u16string_view text) {
    Prefix(rapidjson::kStringType);
    const std::size_t most = text.size() * 3 + 2;  // a unit of the Basic Multilingual Plane is at most 3 bytes
    char8_t* const start = os_->Push(most);
    char8_t* out = start;
    *out++ = u8'"';
    for (const char16_t c : text) {
      if (c < 0x80) {
        if (c < 0x20 || c == u'"' || c == u'\\') return Escaped(text, most);
        *out++ = static_cast<char8_t>(c);
      } else if (c < 0x800) {
        *out++ = static_cast<char8_t>(0xC0 | c >> 6);
        *out++ = static_cast<char8_t>(0x80 | (c & 0x3F));
      } else if (c < 0xD800 || c >= 0xE000) {
        *out++ = static_cast<char8_t>(0xE0 | c >> 12);
        *out++ = static_cast<char8_t>(0x80 | (c >> 6 & 0x3F));
        *out++ = static_cast<char8_t>(0x80 | (c & 0x3F));
      } else {
        return Escaped(text, most);
      }
    }
    *out++ = u8'"';
    os_->Pop(most - static_cast<std::size_t>(out - start));
    EndValue(true);
  }

  // A word known to be UTF-8 that needs no escape, copied whole.
  void Text(std::u8string_view word) {
    const std::string_view bytes(reinterpret_cast<const char*>(word.data()), word.size());
    assert(IsUtf8(bytes) && !NeedsEscape(bytes));
    Prefix(rapidjson::kStringType);
    Quoted(bytes);
    EndValue(true);
  }

  // UTF-8 that needs no escape is copied whole; what is not UTF-8 is mended first.
  void Text(std::string_view utf8) {
    if (!IsUtf8(utf8)) {
      const std::string mended = ToUtf8(FromUtf8Lenient(utf8));
      String(mended.data(), static_cast<rapidjson::SizeType>(mended.size()));
    } else if (NeedsEscape(utf8)) {
      String(utf8.data(), static_cast<rapidjson::SizeType>(utf8.size()));
    } else {
      Prefix(rapidjson::kStringType);
      Quoted(utf8);
      EndValue(true);
    }
  }

 private:
  void Quoted(std::string_view text) {
    char8_t* out = os_->Push(text.size() + 2);
    out[0] = u8'"';
    Copy(out + 1, text);
    out[text.size() + 1] = u8'"';
  }
  // A key or a word is a few bytes, which two overlapping moves of a fixed
  // size copy without the call a copy of unknown length costs.
  static void Copy(char8_t* to, std::string_view text) {
    const char* from = text.data();
    const std::size_t size = text.size();
    if (size >= 8 && size <= 16) {
      std::memcpy(to, from, 8);
      std::memcpy(to + size - 8, from + size - 8, 8);
    } else if (size >= 4 && size < 8) {
      std::memcpy(to, from, 4);
      std::memcpy(to + size - 4, from + size - 4, 4);
    } else if (size > 16) {
      std::memcpy(to, from, size);
    } else {
      for (std::size_t i = 0; i < size; ++i) to[i] = static_cast<char8_t>(from[i]);
    }
  }
  // Takes back what Text put in after the comma or colon, and writes the text escaped.
  void Escaped(std::u16string_view text, std::size_t pushed) {
    os_->Pop(pushed);
    const std::string utf8 = ToUtf8(text);
    EndValue(WriteString(utf8.data(), static_cast<rapidjson::SizeType>(utf8.size())));
  }
  template <class Char>
  static bool NeedsEscape(std::basic_string_view<Char> text) {
    for (const Char c : text) {
      if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\') return true;
    }
    return false;
  }
};

}  // namespace

struct JsonWriter::State {
  TextOutput out;
  Writer writer{out};
};

JsonWriter::JsonWriter() : state_(std::make_unique<State>()) {}
JsonWriter::~JsonWriter() = default;

void JsonWriter::StartObject() { state_->writer.StartObject(); }
void JsonWriter::EndObject() { state_->writer.EndObject(); }
void JsonWriter::StartArray() { state_->writer.StartArray(); }
void JsonWriter::EndArray() { state_->writer.EndArray(); }
void JsonWriter::Key(std::string_view key) { state_->writer.PlainKey(key); }
void JsonWriter::String(std::u16string_view text) { state_->writer.Text(text); }
void JsonWriter::String(std::string_view utf8) { state_->writer.Text(utf8); }
void JsonWriter::String(std::u8string_view utf8) { state_->writer.Text(utf8); }
void JsonWriter::Int(std::int64_t value) { state_->writer.Int64(value); }
void JsonWriter::Double(double value) { state_->writer.Double(value); }
void JsonWriter::Bool(bool value) { state_->writer.Bool(value); }
void JsonWriter::Null() { state_->writer.Null(); }

// Recursive, as deep as the value nests: a value read is at most
// kJsonNestingLimit deep, and those the program builds are shallower.
void JsonWriter::Value(const Json& value) {
  switch (value.type()) {
    case Json::value_t::object:
      StartObject();
      for (const auto& [key, member] : value.items()) {
        state_->writer.Text(std::string_view(key));  // a key read may hold anything
        Value(member);
      }
      return EndObject();
    case Json::value_t::array:
      StartArray();
      for (const Json& element : value) Value(element);
      return EndArray();
    case Json::value_t::string:
      return String(std::string_view(value.get_ref<const std::string&>()));
    case Json::value_t::boolean:
      return Bool(value.get<bool>());
    case Json::value_t::number_integer:
      return Int(value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
      return static_cast<void>(state_->writer.Uint64(value.get<std::uint64_t>()));
    case Json::value_t::number_float:
      return Double(value.get<double>());
    default:
      return Null();  // null, and the discarded value of a failed parse
  }
}

void JsonWriter::Member(std::string_view key, std::u16string_view text) {
  state_->writer.PlainKey(key);
  state_->writer.Text(text);
}
void JsonWriter::Member(std::string_view key, std::string_view utf8) {
  state_->writer.PlainKey(key);
  state_->writer.Text(utf8);
}
void JsonWriter::Member(std::string_view key, std::u8string_view utf8) {
  state_->writer.PlainKey(key);
  state_->writer.Text(utf8);
}
void JsonWriter::Member(std::string_view key, std::int64_t value) {
  state_->writer.PlainKey(key);
  state_->writer.Int64(value);
}
void JsonWriter::StartObject(std::string_view key) {
  state_->writer.PlainKey(key);
  state_->writer.StartObject();
}
void JsonWriter::Strings(std::span<const std::u8string_view> texts) {
  state_->writer.StartArray();
  for (const std::u8string_view text : texts) state_->writer.Text(text);
  state_->writer.EndArray();
}

std::string_view JsonWriter::Text() const { return state_->out.Text(); }

void JsonWriter::Clear() {
  state_->out.Clear();
  state_->writer.Reset(state_->out);
}

std::string WriteJson(const Json& value) {
  JsonWriter writer;
  writer.Value(value);
  return std::string(writer.Text());
}

}  // namespace qelvora
