>P1;first
title one
ACDEFGHIK*
>P1;second
title two
ACDEFGHIK
>P1;third
title three
ACDEFGHIK*
