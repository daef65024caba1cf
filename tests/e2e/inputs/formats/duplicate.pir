>P1;seq one
title
ACDEFGHIK*
>P1;other
title
ACDEFGHIK*
>P1;seq:one
title
ACDEFGHIK*
