// Tests of the measure re-sorts and ranking cuts.
