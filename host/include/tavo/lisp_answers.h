// A prompt may be answered with a LISP expression, as at the CAD prompt:
// "(ssget "X" '((0 . "TEXT")))" or "!points". Its value becomes the answer: a
// selection set gives its entities' handles separated by blanks, an entity
// its handle, a point "x,y,z", a string itself, and any other value its
// printed form. So a selection can be answered by a filter.
#pragma once

#include <string>

#include "lisp/evaluator.h"

namespace tavo {

bool IsLispAnswer(const std::string& answer);
// Throws LispError when the expression fails.
std::string EvaluateAnswer(lisp::Evaluator& evaluator, const std::string& answer);

}  // namespace tavo
