#pragma once

#include "base/QuestionCounts.h"

#include <QString>

class BaseLocation;
class Connection;

// A whole question base copied into an empty one, of the same engine or the
// other: every theme, category and question, pictures included, each with its
// key, in key order (the order boards show them); new rows in the copy get
// keys past the copied ones. The target's three tables are made for it; a
// target already holding any of them is refused before anything is written.
// One transaction: a failure leaves the target as it was. Errors raise DataError.
QuestionCounts copyBase(Connection &from, Connection &to);

// The same between two locations (files or servers). A file target
// that does not exist is made, and taken away again when the copy fails.
QuestionCounts copyBase(const BaseLocation &from, const BaseLocation &to);
