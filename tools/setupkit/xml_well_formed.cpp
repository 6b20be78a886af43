// Whether a document is well-formed XML.
#include "tools/setupkit/xml_well_formed.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// The document's characters, whole code points, so that a column counts what an editor shows.
std::u32string Characters(std::string_view bytes) {
  // The input becomes UTF-16 units first, and surrogate pairs are then joined into code points.
  std::u32string characters;
  String units;
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  // A leading FF FE reads as little-endian UTF-16 and FE FF as big-endian. Anything else is UTF-8,
  // with its optional mark removed.
  if (bytes.size() >= 2 &&
      ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF))) {
    const bool little_endian = byte(0) == 0xFF;
    // A trailing odd byte is dropped.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      units.push_back(static_cast<char16_t>(little_endian ? byte(i) | byte(i + 1) << 8
                                                          : byte(i) << 8 | byte(i + 1)));
    }
  } else {
    std::string_view text = bytes;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    units = Utf8ToString(text);
  }
  for (size_t i = 0; i < units.size(); ++i) {
    const char32_t unit = units[i];
    // A high surrogate followed by a low one is joined: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      characters.push_back(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else {
      // A lone surrogate is kept as a code point of its own.
      characters.push_back(unit);
    }
  }
  return characters;
}

bool IsBlank(char32_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Accepts ASCII letters, "_" and ":", plus every code point from 0xC0 up except 0xD7, 0xF7 and
// 0xFFFD. Digits, "-" and "." may follow but may not begin a name.
bool IsNameStart(char32_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c == u':' ||
         (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c != 0xFFFD);
}

bool IsNameCharacter(char32_t c) {
  return IsNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == 0xB7;
}

// Splits a code point the way Characters joins one, so 0x1F600 becomes D83D DE00.
void AppendCharacter(String& text, char32_t c) {
  if (c >= 0x10000) {
    text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
    text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
  } else {
    text.push_back(static_cast<char16_t>(c));
  }
}

String Text(std::u32string_view characters) {
  String text;
  for (const char32_t c : characters) AppendCharacter(text, c);
  return text;
}

// Reading stops at the first problem: it is thrown from where it is found.
struct Problem {
  size_t Position;
  String Message;
};

// Reads one document front to back, with position_ as its only cursor. CheckDocument either
// returns with Root filled or throws a Problem, which Where then locates.
class Checker {
 public:
  explicit Checker(std::u32string characters) : text_(std::move(characters)) {
    line_starts_.push_back(0);
    for (size_t i = 0; i < text_.size(); ++i) {
      if (text_[i] == u'\n') line_starts_.push_back(i + 1);
      if (text_[i] == u'\r') carriage_returns_.push_back(i);
    }
  }

  TXmlElement& Root() { return root_; }

  void CheckDocument() {
    // "<?xml" is the declaration only at the first character and only when a blank or "?" follows
    // it, so "<?xml-stylesheet" is a processing instruction.
    if (Starts(U"<?xml") && text_.size() > 5 && (IsBlank(text_[5]) || text_[5] == u'?')) {
      Skip(U"<?", U"?>", u"the XML declaration");
    }
    SkipMiscellaneous(true);
    if (AtEnd()) Fail(u"the document has no root element; expected <Install>");
    if (text_[position_] != u'<') Fail(u"text outside the root element; expected \"<\"");
    Element();
    SkipMiscellaneous(false);
    // A closing tag here has no open element left to close.
    if (Starts(U"</")) Fail(u"a closing tag after the root element, which closes nothing");
    if (!AtEnd()) {
      Fail(text_[position_] == u'<' ? u"a second root element; everything belongs inside the first"
                                    : u"text after the root element");
    }
  }

  TXmlProblem Where(const Problem& problem) const {
    TXmlProblem found{0, 0, problem.Message};
    Locate(problem.Position, found.Line, found.Column);
    return found;
  }

 private:
  // Line and column of a position, from the line starts and carriage returns found once: every
  // element and attribute is located, so a count from the line's start would make a document
  // written on one line (as generated scripts often are) take time by the square of its length.
  // A carriage return takes no column.
  void Locate(size_t position, int& line, int& column) const {
    // A position past the end, as for a file that ends too soon, is placed at the end.
    position = std::min(position, text_.size());
    const auto after = std::upper_bound(line_starts_.begin(), line_starts_.end(), position);
    const size_t start = *(after - 1);
    line = static_cast<int>(after - line_starts_.begin());
    const auto returns_from_start =
        std::lower_bound(carriage_returns_.begin(), carriage_returns_.end(), start);
    const auto returns_from_position =
        std::lower_bound(returns_from_start, carriage_returns_.end(), position);
    const size_t returns = static_cast<size_t>(returns_from_position - returns_from_start);
    column = static_cast<int>(position - start - returns + 1);
  }

  // Fail reports at the current position. FailAt names another, such as where a construct began.
  [[noreturn]] void Fail(StringView message) const { FailAt(position_, message); }
  [[noreturn]] void FailAt(size_t position, StringView message) const {
    throw Problem{position, String(message)};
  }

  bool AtEnd() const { return position_ >= text_.size(); }
  bool Starts(std::u32string_view prefix) const {
    return std::u32string_view(text_).substr(position_).starts_with(prefix);
  }
  void SkipBlanks() {
    while (!AtEnd() && IsBlank(text_[position_])) ++position_;
  }

  // From an opening to its closing text; what lies between is not looked into.
  void Skip(std::u32string_view opening, std::u32string_view closing, StringView what) {
    const size_t start = position_;
    // The search starts after the opening, so "<?>" is not taken as closed by its own "?".
    const size_t end = text_.find(closing, position_ + opening.size());
    if (end == std::u32string::npos) {
      FailAt(start, String(what) + u" is not closed; expected \"" + Text(closing) + u"\"");
    }
    position_ = end + closing.size();
  }

  void Comment() {
    const size_t start = position_;
    // The first "--" after "<!--" must be followed by ">", so "<!-- a -- b -->" fails at its first
    // "--".
    const size_t end = text_.find(U"--", position_ + 4);
    if (end == std::u32string::npos) FailAt(start, u"the comment is not closed; expected \"-->\"");
    if (end + 2 >= text_.size() || text_[end + 2] != u'>') {
      FailAt(end, u"\"--\" inside a comment; a comment ends at the first \"--\", with \"-->\"");
    }
    position_ = end + 3;
  }

  // Comments, processing instructions, blanks and, before the root, a document type.
  void SkipMiscellaneous(bool before_root) {
    for (;;) {
      SkipBlanks();
      if (Starts(U"<!--")) {
        Comment();
      } else if (Starts(U"<?")) {
        // A declaration anywhere past the start is an error, not a processing instruction.
        if (Starts(U"<?xml") && position_ + 5 < text_.size() &&
            (IsBlank(text_[position_ + 5]) || text_[position_ + 5] == u'?')) {
          Fail(u"the XML declaration must come first in the file, before anything else");
        }
        Skip(U"<?", U"?>", u"the processing instruction");
      } else if (before_root && Starts(U"<!DOCTYPE")) {
        DocumentType();
      } else {
        return;
      }
    }
  }

  // Nothing inside is checked. A '>' ends the document type only outside square brackets, so
  // "<!DOCTYPE a [<!ELEMENT a ANY>]>" ends at its last '>'.
  void DocumentType() {
    const size_t start = position_;
    int depth = 0;
    for (; !AtEnd(); ++position_) {
      if (text_[position_] == u'[') ++depth;
      if (text_[position_] == u']') --depth;
      if (text_[position_] == u'>' && depth <= 0) {
        ++position_;
        return;
      }
    }
    FailAt(start, u"the document type is not closed; expected \">\"");
  }

  // Returns the name and leaves position_ at the first character that cannot continue it.
  String Name(StringView what) {
    const size_t start = position_;
    if (AtEnd() || !IsNameStart(text_[position_])) {
      Fail(u"expected " + String(what) + u" (a letter, \"_\" or \":\" first)");
    }
    while (!AtEnd() && IsNameCharacter(text_[position_])) ++position_;
    return Text(std::u32string_view(text_).substr(start, position_ - start));
  }

  // After "&": a known entity or a character number, then ";". Returns what it stands for.
  String Reference() {
    const size_t start = position_;
    ++position_;
    if (Starts(U"#")) {
      ++position_;
      // Only a lowercase "x" marks hexadecimal: "&#x41;" gives "A", while "&#X41;" fails on the
      // "X".
      const bool hexadecimal = Starts(U"x");
      if (hexadecimal) ++position_;
      uint64_t value = 0;
      const size_t digits_start = position_;
      for (; !AtEnd() && text_[position_] != u';'; ++position_) {
        const char32_t c = text_[position_];
        int digit = -1;
        if (c >= u'0' && c <= u'9') digit = static_cast<int>(c - u'0');
        if (hexadecimal && c >= u'a' && c <= u'f') digit = static_cast<int>(c - u'a' + 10);
        if (hexadecimal && c >= u'A' && c <= u'F') digit = static_cast<int>(c - u'A' + 10);
        if (digit < 0) FailAt(start, u"a character reference holds only digits; expected \";\"");
        value = value * (hexadecimal ? 16 : 10) + static_cast<uint64_t>(digit);
        // Checking after each digit keeps value small enough that the next step cannot overflow
        // uint64_t.
        if (value > 0x10FFFF) FailAt(start, u"the character reference names no character");
      }
      if (AtEnd()) FailAt(start, u"the reference is not closed; expected \";\"");
      // An empty number, zero and surrogate numbers name no character, so "&#;", "&#0;" and
      // "&#xD800;" all fail.
      if (position_ == digits_start || value == 0 || (value >= 0xD800 && value <= 0xDFFF)) {
        FailAt(start, u"the character reference names no character");
      }
      ++position_;
      String character;
      AppendCharacter(character, static_cast<char32_t>(value));
      return character;
    }
    const String name = Name(u"an entity name after \"&\" (write \"&amp;\" for \"&\")");
    if (AtEnd() || text_[position_] != u';') {
      FailAt(start, u"the reference \"&" + name + u"\" is not closed; expected \";\"");
    }
    ++position_;
    // Only the five predefined entities are known. Entities a document type declares are not read.
    constexpr std::pair<StringView, StringView> Known[] = {
        {u"amp", u"&"}, {u"lt", u"<"}, {u"gt", u">"}, {u"quot", u"\""}, {u"apos", u"'"}};
    for (const auto& [known, meaning] : Known) {
      if (name == known) return String(meaning);
    }
    FailAt(start, u"unknown entity \"&" + name +
                      u";\"; only &amp; &lt; &gt; &quot; &apos; and character numbers are known");
  }

  // Stops at ">" or "/>" without consuming it, or at the end of the text, and leaves the caller to
  // report what follows.
  void Attributes(TXmlElement& element) {
    // A set, not a look through the attributes so far: a tag may hold thousands of them.
    std::unordered_set<String> names;
    for (;;) {
      const size_t before_blanks = position_;
      SkipBlanks();
      if (AtEnd()) return;
      if (text_[position_] == u'>' || Starts(U"/>")) return;
      // Each attribute needs a blank before it, so in <a b="1"c="2"> this check fails at "c".
      if (position_ == before_blanks) {
        Fail(u"expected a blank, \">\" or \"/>\" after the name or attribute of <" + element.Name +
             u">");
      }
      const size_t name_start = position_;
      const String name = Name(u"an attribute name, \">\" or \"/>\" in <" + element.Name + u">");
      // insert yields false for a name already seen, and the second occurrence is reported.
      if (!names.insert(name).second) {
        FailAt(name_start, u"the attribute \"" + name + u"\" is given twice");
      }
      TXmlAttribute& attribute = element.Attributes.emplace_back();
      attribute.Name = name;
      Locate(name_start, attribute.Line, attribute.Column);
      SkipBlanks();
      if (AtEnd() || text_[position_] != u'=') {
        Fail(u"expected \"=\" after the attribute \"" + name + u"\"");
      }
      ++position_;
      SkipBlanks();
      if (AtEnd() || (text_[position_] != u'"' && text_[position_] != u'\'')) {
        Fail(u"the value of \"" + name + u"\" must be in quotes");
      }
      // Either quote may open the value, and the other kind may then appear inside it.
      const char32_t quote = text_[position_++];
      const size_t value_start = position_;
      while (!AtEnd() && text_[position_] != quote) {
        // "<" is refused inside a value, while ">" is accepted.
        if (text_[position_] == u'<') Fail(u"\"<\" inside an attribute value; write \"&lt;\"");
        if (text_[position_] == u'&') {
          attribute.Value += Reference();
        } else {
          // Line breaks and tabs in a value are kept as they are.
          AppendCharacter(attribute.Value, text_[position_++]);
        }
      }
      // An unclosed value is reported at its opening quote.
      if (AtEnd()) FailAt(value_start - 1, u"the value of \"" + name + u"\" is not closed");
      ++position_;
    }
  }

  // An element and everything in it, from its "<", into Root.
  void Element() {
    // The elements not yet closed, innermost last, each with where its tag starts.
    std::vector<std::pair<TXmlElement*, size_t>> open;
    // Only a start tag begins the root: a CDATA section, an end tag or a declaration is no
    // element and would leave everything after it without one to belong to.
    if (Starts(U"</") || Starts(U"<!") || Starts(U"<?")) {
      Fail(u"expected the root element's start tag, such as <Install>");
    }
    // An explicit stack replaces recursion, so a deeply nested document does not deepen the call
    // stack. The loop ends when the root closes.
    do {
      // current is null only on the first pass, where the check above lets only a start tag
      // through.
      TXmlElement* current = open.empty() ? nullptr : open.back().first;
      if (Starts(U"</")) {
        const size_t start = position_;
        position_ += 2;
        const String name = Name(u"the name of the element to close after \"</\"");
        if (current == nullptr) FailAt(start, u"</" + name + u"> closes nothing");
        // The message also tells where the unmatched element was opened.
        if (name != current->Name) {
          FailAt(start, u"</" + name + u"> closes <" + current->Name + u"> (opened at line " +
                            Utf8ToString(std::to_string(current->Line)) + u", column " +
                            Utf8ToString(std::to_string(current->Column)) + u"); expected </" +
                            current->Name + u">");
        }
        // Blanks are allowed between the name and ">".
        SkipBlanks();
        if (AtEnd() || text_[position_] != u'>') Fail(u"expected \">\" to end </" + name + u">");
        ++position_;
        open.pop_back();
      } else if (Starts(U"<!--")) {
        Comment();
      } else if (Starts(U"<![CDATA[")) {
        const size_t content = position_ + 9;
        Skip(U"<![CDATA[", U"]]>", u"the CDATA section");
        // The section's content is added as written, with no references resolved. position_ - 3 is
        // where "]]>" begins.
        current->Text += Text(std::u32string_view(text_).substr(content, position_ - 3 - content));
      } else if (Starts(U"<?")) {
        Skip(U"<?", U"?>", u"the processing instruction");
      } else if (Starts(U"<")) {
        const size_t start = position_;
        ++position_;
        // The first element becomes root_, and each later one becomes a child of the innermost
        // open element. Pointers in open stay valid: only the innermost open element's Children
        // grows, and each element held in open lies in a vector that does not grow while it is
        // open.
        TXmlElement& element = current == nullptr ? root_ : current->Children.emplace_back();
        element.Name = Name(u"an element name after \"<\" (write \"&lt;\" for \"<\")");
        Locate(start, element.Line, element.Column);
        Attributes(element);
        // A text that ends inside a tag is reported at the tag's "<".
        if (AtEnd()) FailAt(start, u"the tag <" + element.Name + u" is not closed; expected \">\"");
        if (Starts(U"/>")) {
          // A self-closed element is not pushed, so it takes no content.
          position_ += 2;
        } else {
          ++position_;
          // The tag's start is kept for the message given if the file ends before the element is
          // closed.
          open.emplace_back(&element, start);
        }
      } else if (text_[position_] == u'&') {
        current->Text += Reference();
      } else if (Starts(U"]]>")) {
        // Outside a CDATA section, "]]>" may not appear in text.
        Fail(u"\"]]>\" in text; write \"]]&gt;\"");
      } else {
        // Text is kept as written, blanks included.
        AppendCharacter(current->Text, text_[position_++]);
      }
      // The end of the file is reported at the innermost unclosed tag.
      if (AtEnd() && !open.empty()) {
        const TXmlElement& unclosed = *open.back().first;
        FailAt(open.back().second, u"the file ends before <" + unclosed.Name +
                                       u"> is closed; expected </" + unclosed.Name + u">");
      }
    } while (!open.empty());
  }

  // The whole document as code points, indexed by position_ and by every Problem.
  std::u32string text_;
  std::vector<size_t> line_starts_;
  // Where each '\r' is, in order.
  std::vector<size_t> carriage_returns_;
  size_t position_ = 0;
  TXmlElement root_;
};

}  // namespace

// Frees the tree without recursion. Children are moved into pending, and each one taken out is
// stripped of its own children before it is destroyed, so a deep document cannot exhaust the
// stack.
TXmlElement::~TXmlElement() {
  std::vector<TXmlElement> pending = std::move(Children);
  while (!pending.empty()) {
    TXmlElement last = std::move(pending.back());
    pending.pop_back();
    for (TXmlElement& child : last.Children) pending.push_back(std::move(child));
    // What is left of each child has no children of its own, so freeing it goes no deeper.
    last.Children.clear();
  }
}

// When a problem is found, root is left as it was. It is replaced only after the whole document
// passes.
std::optional<TXmlProblem> ReadWellFormedXml(std::string_view bytes, TXmlElement& root) {
  Checker checker(Characters(bytes));
  try {
    checker.CheckDocument();
  } catch (const Problem& problem) {
    return checker.Where(problem);
  }
  root = std::move(checker.Root());
  return std::nullopt;
}

// Runs the same check when the tree itself is not needed.
std::optional<TXmlProblem> FindXmlWellFormednessProblem(std::string_view bytes) {
  TXmlElement root;
  return ReadWellFormedXml(bytes, root);
}
