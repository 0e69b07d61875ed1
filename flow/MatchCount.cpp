/*
 * Feeds both digits of the match count to the digest.
 */
#include "flow/MatchCount.h"

#include "core/StateHash.h"

void MatchCount::hashInto(StateHash& h) const { h.add(ones_, tens_); }
