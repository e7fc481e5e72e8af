// The second pass over an executed plan: measure re-sorts and ranking cuts.
