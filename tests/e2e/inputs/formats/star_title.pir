>P1;first
*** starred title ***
ACDEFGHIK
LMN*
>P1;second
plain title
ACDEFGHIKLMN
*
