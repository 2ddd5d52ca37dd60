#pragma once
// What the program keeps of the loans in its settings
// (Filmikortisto/Filmikortisto.conf in the user's configuration folder,
// group Lainat): the loan period, after which a loan is late, 30 days until
// the user changes it; whether the program reminds of late loans at start;
// and the day it last did. The window and the command-line tool read the same.

#include <QDate>

namespace loans {

int loanPeriodDays();
void setLoanPeriodDays(int days);

bool remindsOfLateLoans();
void setRemindsOfLateLoans(bool on);

// The day the reminder was last shown; invalid when never.
QDate lastReminded();
void setLastReminded(const QDate &day);

} // namespace loans
