/*
 * Digests lastTick_ too, since the next advance measures from it.
 */
#include "flow/MatchTime.h"

#include "core/StateHash.h"

void MatchTime::hashInto(StateHash& h) const { h.add(now_, lastTick_, started_); }
