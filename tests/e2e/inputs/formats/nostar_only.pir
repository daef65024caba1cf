>P1;first
title one
ACDEFGHIK
LMNPQ
