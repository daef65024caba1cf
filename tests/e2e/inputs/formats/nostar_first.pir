>P1;first
title one
ACDEFGHIK
>P1;second
title two
ACDEFGHIK*
