// Tests of filter conditions and the one-variable projection.
