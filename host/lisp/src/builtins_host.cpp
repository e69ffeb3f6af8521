// The host: system variables, host commands, loading, and user input.
#include "arx/ads.h"
#include "lisp/evaluator.h"
#include "lisp/printer.h"
#include "lisp/resbuf_convert.h"

namespace lisp {

namespace {

// A single buffer filled by the host: its value, and its string released.
Value TakeFilledBuffer(resbuf& value) {
  if (value.restype == RTSTR) {
    Value text = Value::String(value.resval.rstring ? value.resval.rstring : "");
    acad_free(value.resval.rstring);
    return text;
  }
  value.rbnext = nullptr;
  return ResultFromResbuf(&value);
}

Value Getvar(Evaluator&, const Args& args) {
  resbuf value{};
  if (acedGetVar(StringArg(args[0]).c_str(), &value) != RTNORM) return Value();
  return TakeFilledBuffer(value);
}

Value Setvar(Evaluator&, const Args& args) {
  const std::string& name = StringArg(args[0]);
  OwnedChain value(ToResbuf(args[1], PointForm::AnyNumbers));
  if (acedSetVar(name.c_str(), value.get()) != RTNORM)
    throw LispError("variable setting rejected: " + ToPrin1(args[0]) + " " + ToPrin1(args[1]));
  return args[1];
}

// (command name args...): runs a host command; (command) alone does nothing.
Value Command(Evaluator& evaluator, const Args& args) {
  if (args.empty()) return Value();
  OwnedChain chain(ToResbufChain(args, PointForm::AnyNumbers));
  HostCallScope scope(evaluator);
  if (acedCmd(chain.get()) != RTNORM) throw LispError("command rejected: " + ToPrin1(args[0]));
  return Value();
}

// (load file [onfailure]): the last value of the file; `onfailure` is
// returned instead of an error when the file cannot be read.
Value Load(Evaluator& evaluator, const Args& args) {
  const std::string& path = StringArg(args[0]);
  if (args.size() > 1) {
    try {
      return evaluator.Load(path);
    } catch (const LoadFailed&) {
      return args[1];
    }
  }
  return evaluator.Load(path);
}

Value Arxload(Evaluator& evaluator, const Args& args) {
  HostCallScope scope(evaluator);
  if (acedArxLoad(StringArg(args[0]).c_str()) == RTNORM) return args[0];
  if (args.size() > 1) return args[1];
  throw LispError("ARXLOAD failed: " + ToPrin1(args[0]));
}

// (arx): the names of the loaded modules.
Value LoadedModules(Evaluator&, const Args&) {
  OwnedChain names(acedArxLoaded());
  return Value::List(FromResbufChain(names.get()));
}

Value Quit(Evaluator&, const Args&) { throw QuitRequest(); }

[[noreturn]] void ThrowCancelled() { throw LispError("Function cancelled"); }

// The prompt argument of the get functions, or "" when there is none.
std::string PromptArg(const Args& args, size_t index) {
  return index < args.size() ? StringArg(args[index]) : std::string();
}

// After a keyword answer (RTKWORD) the keyword is the value.
Value KeywordAnswer() {
  char keyword[2049] = "";
  acedGetInput(keyword);
  return Value::String(keyword);
}

Value Initget(Evaluator&, const Args& args) {
  int bits = 0;
  std::string keywords;
  for (const Value& arg : args) {
    if (arg.IsInt()) bits = arg.AsInt();
    else keywords = StringArg(arg);
  }
  acedInitGet(bits, keywords.empty() ? nullptr : keywords.c_str());
  return Value();
}

// (getstring [allowspaces] [prompt])
Value Getstring(Evaluator&, const Args& args) {
  bool allowSpaces = false;
  size_t promptIndex = 0;
  if (!args.empty() && !args[0].IsString()) {
    allowSpaces = args[0].IsTrue();
    promptIndex = 1;
  }
  if (args.size() > promptIndex + 1) throw LispError("too many arguments");
  char text[2049] = "";
  int status = acedGetString(allowSpaces ? 1 : 0, PromptArg(args, promptIndex).c_str(), text);
  if (status == RTCAN) ThrowCancelled();
  return status == RTNORM || status == RTNONE ? Value::String(text) : Value();
}

Value Getkword(Evaluator&, const Args& args) {
  char text[2049] = "";
  int status = acedGetKword(PromptArg(args, 0).c_str(), text);
  if (status == RTCAN) ThrowCancelled();
  return status == RTNORM ? Value::String(text) : Value();
}

Value Getint(Evaluator&, const Args& args) {
  int value = 0;
  int status = acedGetInt(PromptArg(args, 0).c_str(), &value);
  if (status == RTCAN) ThrowCancelled();
  if (status == RTKWORD) return KeywordAnswer();
  return status == RTNORM ? Value::Int(value) : Value();
}

Value Getreal(Evaluator&, const Args& args) {
  ads_real value = 0;
  int status = acedGetReal(PromptArg(args, 0).c_str(), &value);
  if (status == RTCAN) ThrowCancelled();
  if (status == RTKWORD) return KeywordAnswer();
  return status == RTNORM ? Value::Real(value) : Value();
}

Value PointValue(const ads_point point) {
  return Value::List({Value::Real(point[0]), Value::Real(point[1]), Value::Real(point[2])});
}

// (getpoint [base] [prompt])
Value Getpoint(Evaluator&, const Args& args) {
  ads_point base = {0, 0, 0};
  bool hasBase = !args.empty() && args[0].IsCons();
  if (hasBase) {
    std::vector<Value> items = args[0].Items();
    for (size_t i = 0; i < items.size() && i < 3; ++i) base[i] = NumberArg(items[i]);
  }
  ads_point picked = {0, 0, 0};
  int status = acedGetPoint(hasBase ? base : nullptr, PromptArg(args, hasBase ? 1 : 0).c_str(), picked);
  if (status == RTCAN) ThrowCancelled();
  if (status == RTKWORD) return KeywordAnswer();
  return status == RTNORM ? PointValue(picked) : Value();
}

// (entsel [prompt]): (entity picked-point), or nil when nothing was picked.
Value Entsel(Evaluator&, const Args& args) {
  ads_name entity = {0, 0};
  ads_point picked = {0, 0, 0};
  int status = acedEntSel(PromptArg(args, 0).c_str(), entity, picked);
  if (status == RTCAN) ThrowCancelled();
  if (status == RTKWORD) return KeywordAnswer();
  if (status != RTNORM) return Value();
  return Value::List({Value::Entity(entity), PointValue(picked)});
}

}  // namespace

void AddHostFunctions(BuiltinTable& table) {
  table["getvar"] = {Getvar, 1, 1};
  table["setvar"] = {Setvar, 2, 2};
  table["command"] = {Command, 0, ANY_COUNT};
  table["load"] = {Load, 1, 2};
  table["arxload"] = {Arxload, 1, 2};
  table["arx"] = {LoadedModules, 0, 0};
  table["quit"] = {Quit, 0, 0};
  table["exit"] = {Quit, 0, 0};
  table["initget"] = {Initget, 0, 2};
  table["getstring"] = {Getstring, 0, 2};
  table["getkword"] = {Getkword, 0, 1};
  table["getint"] = {Getint, 0, 1};
  table["getreal"] = {Getreal, 0, 1};
  table["getpoint"] = {Getpoint, 0, 2};
  table["entsel"] = {Entsel, 0, 1};
}

}  // namespace lisp
