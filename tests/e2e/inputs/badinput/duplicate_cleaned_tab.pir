>P1;pair one
title
ACDEF*
>P1;pair	one
title
ACDEF*
