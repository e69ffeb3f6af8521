// Selection filters: group tests (texts by wildcard, numbers and points with
// the relational -4 operators), -3 for extended data, and the -4 groupings
// "<and" "<or" "<xor" "<not" with their closing "and>" ... .
#include <algorithm>
#include <cmath>

#include "selection_internal.h"

namespace arx::db {
namespace {

// The tolerance is relative for large numbers and absolute below 1: values near 1000 may differ by
// 1e-7, values near 0 by 1e-10.
bool Near(double a, double b) { return std::fabs(a - b) <= 1e-10 * std::max({1.0, std::fabs(a), std::fabs(b)}); }

// The strict and inclusive operators both go through Near, so rounding cannot make a value pass
// "<" and "=" together: with 5.00000000001 wanted, 5 passes "<=" but not "<".
bool CompareNumbers(const std::string& op, double value, double wanted) {
  if (op == "*") return true;
  if (op == "=" || op.empty()) return Near(value, wanted);
  if (op == "!=" || op == "/=" || op == "<>") return !Near(value, wanted);
  if (op == "<") return value < wanted && !Near(value, wanted);
  if (op == "<=") return value < wanted || Near(value, wanted);
  if (op == ">") return value > wanted && !Near(value, wanted);
  if (op == ">=") return value > wanted || Near(value, wanted);
  // The bit operators work on whole numbers, so fractions are cut off first. With a value of 5 and
  // a mask of 6, "&" holds because bit 4 is shared, while "&=" fails because bit 2 is missing.
  auto bits = static_cast<std::int64_t>(value), mask = static_cast<std::int64_t>(wanted);
  if (op == "&") return (bits & mask) != 0;
  if (op == "&=") return (bits & mask) == mask;
  return false;
}

bool IsOperator(const std::string& op) {
  for (const char* known : {"*", "=", "!=", "/=", "<>", "<", "<=", ">", ">=", "&", "&="})
    if (op == known) return true;
  return false;
}

// The value a group has when an entity leaves it out.
const Group* DefaultOf(int code) {
  // One zero serves several codes, because MatchesGroup picks its comparison from the wanted group
  // and does not look at the code of the group it is given.
  static const Group colour{62, std::int64_t{256}}, linetype{6, std::string("BYLAYER")}, zero{0, std::int64_t{0}},
      real{0, 0.0};
  switch (code) {
    case 62: return &colour;
    case 6: return &linetype;
    case 66:
    case 67:
    case 70: return &zero;
    case 38:
    case 39: return &real;
    default: return nullptr;
  }
}

// One test of a single group code. An entity may repeat the code, and one matching occurrence is
// enough.
class GroupTest : public EntityFilter {
 public:
  GroupTest(Group wanted, std::string op) : wanted_(std::move(wanted)), op_(std::move(op)) {
    // The pattern is upper-cased once here and the tested text in MatchesText, which makes
    // wildcard matching ignore case.
    if (const auto* text = std::get_if<std::string>(&wanted_.value)) pattern_ = Upper(*text);
  }

  bool Matches(const Drawing&, const Object& entity) const override {
    if (wanted_.code == 0) return MatchesText(entity.type);
    bool found = false;
    // Codes below 1000 are never extended data: no need to find where it starts.
    size_t end = wanted_.code < 1000 ? entity.groups.size() : entity.XDataStart();
    const GroupList& groups = entity.groups;
    // FindCode resumes after the last hit. The end check keeps a code of 1000 or more from running
    // past the bound taken from XDataStart.
    for (auto it = groups.FindCode(wanted_.code); it != groups.end() && it.index() < end;
         it = groups.FindCode(wanted_.code, ++it)) {
      found = true;
      if (MatchesGroup(*it)) return true;
    }
    // The default counts only when the code is absent altogether. A filter for colour 256 takes an
    // entity without group 62, but not one whose group 62 holds 1.
    const Group* fallback = found ? nullptr : DefaultOf(wanted_.code);
    return fallback && MatchesGroup(*fallback);
  }

 private:
  bool MatchesText(std::string_view text) const {
    bool match = acutWcMatch(Upper(text).c_str(), pattern_.c_str()) == RTNORM;
    bool negate = op_ == "!=" || op_ == "/=" || op_ == "<>";
    // The comparison of two booleans flips the result for the negating operators: with "<>", a
    // text that fits the pattern gives true != true, hence false.
    return op_ == "*" || match != negate;
  }

  bool MatchesGroup(const GroupView& group) const {
    if (std::holds_alternative<std::string>(wanted_.value)) return MatchesText(TextOf(group));
    if (const auto* wanted = std::get_if<Point>(&wanted_.value)) {
      Point value = PointOf(group);
      double coordinates[3] = {value.x, value.y, value.z}, wantedCoordinates[3] = {wanted->x, wanted->y, wanted->z};
      // All three coordinates must pass, so a coordinate the filter should ignore needs "*".
      for (int i = 0; i < 3; ++i)
        if (!CompareNumbers(PointOperator(i), coordinates[i], wantedCoordinates[i])) return false;
      return true;
    }
    // References are compared for identity only; their order has no meaning here.
    if (KindOf(wanted_.code) == Kind::Reference) {
      bool same = IntOf(group) == IntOf(wanted_);
      return (op_ == "!=" || op_ == "/=" || op_ == "<>") ? !same : same;
    }
    double value = group.holds == GroupView::Holds::Real ? RealOf(group) : static_cast<double>(IntOf(group));
    double wanted =
        std::holds_alternative<double>(wanted_.value) ? RealOf(wanted_) : static_cast<double>(IntOf(wanted_));
    return CompareNumbers(op_, value, wanted);
  }

  // "<,>,*" gives one operator per coordinate; a single one applies to all.
  std::string PointOperator(int coordinate) const {
    size_t start = 0;
    for (int i = 0; i < coordinate; ++i) {
      size_t comma = op_.find(',', start);
      // Fewer operators than coordinates leave the rest free: "<,>" gives "<" for x, ">" for y and
      // "*" for z, while a plain "<" is used for all three.
      if (comma == std::string::npos) return op_.find(',') == std::string::npos ? op_ : "*";
      start = comma + 1;
    }
    size_t comma = op_.find(',', start);
    return op_.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
  }

  Group wanted_;
  std::string op_;
  std::string pattern_;
};

class ExtendedDataTest : public EntityFilter {
 public:
  explicit ExtendedDataTest(std::vector<std::string> applications) : applications_(std::move(applications)) {}
  bool Matches(const Drawing&, const Object& entity) const override {
    bool any = false;
    // The callback runs for groups of the listed applications, so a single call proves that the
    // entity carries such data.
    ForEachXData(entity, &applications_, [&](const GroupView&) { any = true; });
    return any;
  }

 private:
  std::vector<std::string> applications_;
};

// Owns its children and combines their results. An empty And takes everything, which is how an
// empty filter list selects all entities; the parser refuses empty groups below the top one.
class Grouping : public EntityFilter {
 public:
  enum Kind { And, Or, Xor, Not };
  explicit Grouping(Kind kind) : kind_(kind) {}
  void Add(std::unique_ptr<EntityFilter> child) { children_.push_back(std::move(child)); }
  size_t Size() const { return children_.size(); }

  bool Matches(const Drawing& drawing, const Object& entity) const override {
    switch (kind_) {
      case And:
        for (const auto& c : children_)
          if (!c->Matches(drawing, entity)) return false;
        return true;
      case Or:
        for (const auto& c : children_)
          if (c->Matches(drawing, entity)) return true;
        return false;
      // Indexing without a check relies on ParseOperator, which admits exactly two tests for Xor
      // and one for Not.
      case Xor: return children_[0]->Matches(drawing, entity) != children_[1]->Matches(drawing, entity);
      case Not: return !children_[0]->Matches(drawing, entity);
    }
    return false;
  }

 private:
  Kind kind_;
  std::vector<std::unique_ptr<EntityFilter>> children_;
};

// A recursive descent over the list. All levels share the cursor rb_, so when a nested group
// returns, its parent goes on right after the closing operator.
class FilterParser {
 public:
  FilterParser(const resbuf* list, const AcDbDatabase* database) : rb_(list), database_(database) {}

  std::unique_ptr<EntityFilter> Parse(std::string* error) {
    // Tests at the top level are joined by And, so each of them must hold.
    auto top = std::make_unique<Grouping>(Grouping::And);
    if (!ParseInto(*top, "", error)) return nullptr;
    return top;
  }

 private:
  bool ParseInto(Grouping& into, const std::string& closing, std::string* error) {
    while (rb_) {
      const resbuf* rb = rb_;
      // The cursor moves on before the item is handled, because the branches below may consume
      // further items themselves.
      rb_ = rb_->rbnext;
      if (rb->restype == -4) {
        std::string op = rb->resval.rstring ? Lower(rb->resval.rstring) : "";
        // A closing operator that belongs to another group, such as "or>" inside "<and", falls
        // through and is reported as unknown. The check for an empty closing keeps a null operator
        // string from ending the top level early.
        if (op == closing && !closing.empty()) return true;
        if (!ParseOperator(into, op, error)) return false;
        continue;
      }
      if (rb->restype == -3) {
        std::vector<std::string> apps;
        // The application names belong to the -3 item and are consumed here, so they do not become
        // group tests of their own. Without names, "*" is put in.
        while (rb_ && rb_->restype == 1001) {
          apps.push_back(rb_->resval.rstring ? rb_->resval.rstring : "");
          rb_ = rb_->rbnext;
        }
        if (apps.empty()) apps.push_back("*");
        into.Add(std::make_unique<ExtendedDataTest>(std::move(apps)));
        continue;
      }
      if (!AddTest(into, rb, "=", error)) return false;
    }
    // Running out of items is the normal end at the top level, but an error inside a group.
    if (!closing.empty()) *error = "filter lacks \"" + closing + "\"";
    return closing.empty();
  }

  bool ParseOperator(Grouping& into, const std::string& op, std::string* error) {
    static const std::pair<const char*, Grouping::Kind> groupings[] = {
        {"<and", Grouping::And}, {"<or", Grouping::Or}, {"<xor", Grouping::Xor}, {"<not", Grouping::Not}};
    for (auto [opening, kind] : groupings) {
      if (op != opening) continue;
      auto group = std::make_unique<Grouping>(kind);
      // The closing word comes from the opening one: "<and" without its first character, plus ">",
      // gives "and>".
      if (!ParseInto(*group, std::string(opening + 1) + ">", error)) return false;
      if ((kind == Grouping::Not && group->Size() != 1) || (kind == Grouping::Xor && group->Size() != 2) ||
          group->Size() == 0) {
        *error = "\"" + op + "\" holds the wrong number of tests";
        return false;
      }
      into.Add(std::move(group));
      return true;
    }
    bool pointOperator = op.find(',') != std::string::npos;
    if (!IsOperator(op) && !pointOperator) {
      *error = "unknown filter operator \"" + op + "\"";
      return false;
    }
    if (!rb_) {
      *error = "operator \"" + op + "\" without a group to test";
      return false;
    }
    // A relational operator takes the next item as its operand. That item skips the -4 handling in
    // ParseInto, so two operators in a row end in AddTest, which rejects negative codes.
    const resbuf* rb = rb_;
    rb_ = rb_->rbnext;
    return AddTest(into, rb, op, error);
  }

  bool AddTest(Grouping& into, const resbuf* rb, const std::string& op, std::string* error) {
    Group wanted;
    if (rb->restype < 0 || rb->restype >= RTNONE || !FromResbuf(rb, database_, &wanted)) {
      *error = "cannot filter on group " + std::to_string(rb->restype);
      return false;
    }
    into.Add(std::make_unique<GroupTest>(std::move(wanted), op));
    return true;
  }

  static std::string Lower(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // plain char may hold for non-ASCII bytes.
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }

  // Borrowed from the caller: the list has to stay alive until Parse returns.
  const resbuf* rb_;
  const AcDbDatabase* database_;
};

}  // namespace

std::unique_ptr<EntityFilter> ParseFilter(const resbuf* filter, const AcDbDatabase* database, std::string* error) {
  return FilterParser(filter, database).Parse(error);
}

}  // namespace arx::db
