/*
 * Makes statements fail on purpose: countDown throws, or calls strike_, once the count set by arm
 * runs out. commitAnswerLost reports a lost commit answer once.
 */
#include "data/statementfault.h"

#include "data/databaseerror.h"

const QString StatementFault::FaultText = QStringLiteral("statement fault: this statement was made to fail");

void StatementFault::arm(int n) {
    countdown_ = n > 0 ? n : 0;
    struck_ = false;
    loseCommitAnswer_ = false;
}

void StatementFault::countDown() {
    // arm(3) strikes on the third call; arm(0) and arm(1) both strike on the first.
    if (--countdown_ > 0)
        return;
    struck_ = true;
    if (strike_) {
        strike_();
        return;
    }
    throw DatabaseError(FaultText);
}

bool StatementFault::commitAnswerLost() {
    if (!loseCommitAnswer_)
        return false;
    loseCommitAnswer_ = false;
    struck_ = true;
    if (strike_)
        strike_();
    return true;
}
